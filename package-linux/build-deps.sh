#!/usr/bin/env bash
# Builds SDL2 and SDL2_ttf for Linux from Debian 12's own source packages
# (scripts/debian-sources.sh), as shared libraries that every Linux build of the game links
# and the Linux package carries beside the program (CMakeLists.txt: QUIBBET_LINUX_PREFIX).
# Shared, so that a preloaded probe (bench/flip_probe.c) still sees the calls into SDL.
# Debian's own SDL2 links every display's and sound system's libraries, so a start on X
# loads Wayland's and PulseAudio's too, and it makes every Wayland window an OpenGL one (EGL
# and, without a GPU, Mesa's software rasterizer: 50 MB) although the game draws into shared
# memory there. This build differs from Debian's:
#   - X11, Wayland (with libdecor), PulseAudio, ALSA and libsamplerate are loaded when SDL
#     starts on them (SDL's own default), not linked;
#   - a Wayland window is not made an OpenGL one when the program manages its graphics
#     (SDL_HINT_VIDEO_EXTERNAL_CONTEXT; sdl2-wayland-plain-window.patch);
#   - no joystick, haptic, sensor, KMS/DRM, Vulkan, IBus or Fcitx (the game is played with
#     the mouse in a window and types no text);
#   - no D-Bus: at every start SDL would load libdbus with seven libraries of its own, and
#     where the session has no bus, fork a dbus-launch (which starts a bus that outlives the
#     game where dbus-x11 is installed), for what the game does not need: the screen saver is
#     held off through X's own extension (a round's mouse keeps it off anyway), and the sound
#     thread is raised only as far as the system's limits let the player, not through
#     RealtimeKit.
# SDL2_ttf is Debian's own build, on Debian's FreeType and HarfBuzz (without HarfBuzz it
# draws the bold halfwidth glyphs a pixel wider).
# Run as root on Debian 12 the first time (it installs the tools it lacks and fetches the
# sources: apt-get update once); then it takes a moment and needs nothing.
#
#   package-linux/build-deps.sh     build what is not built yet
#
# Everything goes under build/linux, laid out as scripts/debian-sources.sh describes; the
# libraries in build/linux/prefix.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build/linux
LOG_TAG=linux-deps
PACKAGES=(libsdl2 libsdl2-ttf)
# The tools, and the headers of what SDL loads (libsdl2-dev's own dependencies, as Debian
# builds it).
TOOLS=(dpkg-dev make autoconf automake libtool pkg-config xz-utils gcc
       libx11-dev libxext-dev libxcursor-dev libxi-dev libxrandr-dev libxss-dev libxfixes-dev libxinerama-dev
       libwayland-dev libxkbcommon-dev libdecor-0-dev libegl-dev libgles-dev libgl-dev
       libpulse-dev libasound2-dev libsamplerate0-dev libfreetype-dev libharfbuzz-dev)
. "$ROOT/scripts/debian-sources.sh"

exec 8>"$BUILD/.deps-lock"
flock 8  # one build at a time: test.sh and the package tests may start this side by side

# Debian's optimisation and hardening flags, as Debian builds these libraries (and
# package-linux.sh the program); SDL2_ttf names the C library itself, as Debian's does.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
COMMON_CONFIGURE=(--prefix="$PREFIX" --enable-shared --disable-static)

SDL2_OPTS=(--enable-x11-shared --enable-wayland-shared --enable-libdecor-shared --enable-pulseaudio-shared
  --enable-alsa-shared --enable-libsamplerate-shared --disable-pipewire --disable-sndio --disable-jack
  --disable-joystick --disable-haptic --disable-hidapi --disable-sensor --disable-libudev
  --disable-video-kmsdrm --disable-video-vulkan --disable-video-opengles1 --disable-ibus --disable-fcitx
  --disable-dbus --disable-rpath)
SDL2_PATCHES=("$ROOT/package-linux/sdl2-wayland-plain-window.patch")
build_sdl2() {
  local p
  for p in "${SDL2_PATCHES[@]}"; do patch -p1 <"$p"; done
  ./configure "${COMMON_CONFIGURE[@]}" "${SDL2_OPTS[@]}"
  make -j"$JOBS"
  make install
  # Without libtool's archive, SDL2_ttf links SDL2 by name alone: no search path to this
  # build's prefix written into it.
  rm -f "$PREFIX"/lib/libSDL2*.la
}

TTF_LINUX_OPTS=(--enable-harfbuzz --disable-freetype-builtin --disable-harfbuzz-builtin)
build_ttf() {
  autoreconf_ttf
  ./configure "${COMMON_CONFIGURE[@]}" "${TTF_LINUX_OPTS[@]}" LIBS=-lc
  make -j"$JOBS"
  make install
}

prepare_apt
# The prefix's SDL2 first, then the system's libraries that SDL2 and SDL2_ttf are built on.
PKG_CONFIG_LIBDIR=$PREFIX/lib/pkgconfig:$(pkg-config --variable pc_path pkg-config)
build libsdl2 "${SDL2_OPTS[*]} $CFLAGS $LDFLAGS $(cat "${SDL2_PATCHES[@]}" | sha256sum | cut -c1-16)" build_sdl2
build libsdl2-ttf "${TTF_LINUX_OPTS[*]} $CFLAGS $LDFLAGS" build_ttf libsdl2
licences_of libsdl2 libsdl2-ttf

log "done: $PREFIX"
