# Debian packages the project needs; sourced by play.sh and test.sh.
BUILD_PACKAGES=(build-essential cmake pkg-config libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev fonts-unifont)
TEST_PACKAGES=(libgtest-dev libbenchmark-dev xvfb xdotool x11-utils imagemagick sox clang libclang-rt-14-dev)
