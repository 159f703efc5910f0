# Debian packages the project needs; sourced by play.sh, test.sh and the package scripts.
BUILD_PACKAGES=(build-essential cmake pkg-config libsdl2-dev libsdl2-ttf-dev libx11-xcb-dev libxcb-shm0-dev libxcb-present-dev
                libxcb-dri2-0-dev libwayland-dev fonts-unifont)
TEST_PACKAGES=(libgtest-dev openbox libbenchmark-dev xvfb xdotool x11-utils x11-xserver-utils imagemagick sox libxtst-dev clang libclang-rt-14-dev
               libxres-dev libxdamage-dev  # tests/tools/xdetach.cpp, bench/pointer_probe.c
               sway weston grim libxkbcommon-dev python3
               xserver-xorg-core xserver-xorg-video-dummy xwayland)  # the displays: tests/lib_display.sh
# The Windows build (package-windows.sh; its build-deps.sh adds its own tools) and its test.
WINDOWS_PACKAGES=(cmake pkg-config g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 fonts-unifont)
WINDOWS_TEST_PACKAGES=(wine wine64 icoutils)
# The Linux package (package-linux.sh) and its checks.
LINUX_PACKAGES=(dpkg-dev lintian desktop-file-utils appstream)
# The web build (package-web.sh; its build-deps.sh adds its own tools) and its browser test.
WEB_PACKAGES=(cmake pkg-config emscripten fonttools fonts-unifont g++ libsdl2-ttf-dev webp flac)  # g++, SDL2_ttf: the glyph atlas; webp, flac: the site's art
WEB_TEST_PACKAGES=(chromium firefox-esr webkit2gtk-driver xvfb python3)  # and node with npm: tests/web/web_window_test.sh
# The font the game's text uses: fonts-unifont's Japanese face. The Linux game looks for it
# here (CMakeLists.txt reads this line), the Windows zip and the web site ship it.
UNIFONT=/usr/share/fonts/opentype/unifont/unifont_jp.otf
