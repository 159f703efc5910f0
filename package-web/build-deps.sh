#!/usr/bin/env bash
# Builds the game's libraries for the web (WebAssembly, static archives) with Debian's
# emscripten, from Debian 12's own source packages (scripts/debian-sources.sh):
#   SDL2 (no threads). The web's text needs no FreeType or SDL2_ttf: its glyphs are rendered
#   at build time (src/platform/glyph_atlas.h).
# emscripten's own library ports would download their sources while building, which this
# machine cannot; Debian's emscripten keeps its cache frozen for that reason.
# Run as root on Debian 12 (installs what it lacks); several minutes the first time,
# seconds afterwards. Everything goes under build/web, the libraries in build/web/prefix.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build/web
LOG_TAG=web-deps
PACKAGES=(libsdl2)
TOOLS=(emscripten dpkg-dev make autoconf automake libtool pkg-config xz-utils)
. "$ROOT/scripts/debian-sources.sh"
. "$ROOT/package-web/emscripten-env.sh"

# emconfigure puts emscripten's own pkg-config folder and sdl2-config first, which ask for
# its downloading SDL port: point both at the prefix.
export EM_PKG_CONFIG_PATH=$PKG_CONFIG_LIBDIR
export SDL2_CONFIG=$PREFIX/bin/sdl2-config

CFLAGS_WEB="-Oz"  # every byte is on a phone's first visit; what SDL does each frame is copies and fills
COMMON_CONFIGURE=(--host=wasm32-unknown-emscripten --prefix="$PREFIX" --disable-shared --enable-static)

# The web has one thread; SDL's assembly and CPU probing have nothing to find there. The game
# uses SDL's video (the canvas through a window surface), events and its WAV reading only:
# the subsystems it never starts (game controllers, haptics, sensors, power, locale, URLs) and
# the renderer and GL stay out of the program.
SDL2_OPTS=(--disable-assembly --disable-threads --disable-cpuinfo --disable-joystick --disable-haptic
  --disable-hidapi --disable-sensor --disable-power --disable-locale --disable-misc --disable-render
  --disable-video-opengles)
# Nor its blitters for alpha blending, modulation and scaling, or for YUV and RGB565: the
# game's blits are plain copies, run-length colour keys, 8-bit glyphs and, for tinted text,
# SDL's generic blitter, which is what it takes wherever no special one fits.
SDL2_CFLAGS=(-DSDL_HAVE_BLIT_A=0 -DSDL_HAVE_BLIT_AUTO=0 -DSDL_HAVE_BLIT_N_RGB565=0 -DSDL_HAVE_YUV=0)
build_sdl2() {
  emconfigure ./configure "${COMMON_CONFIGURE[@]}" "${SDL2_OPTS[@]}" CFLAGS="$CFLAGS_WEB ${SDL2_CFLAGS[*]}"
  emmake make -j"$JOBS"
  emmake make install
}

prepare_apt
build libsdl2 "${SDL2_OPTS[*]} $CFLAGS_WEB ${SDL2_CFLAGS[*]}" build_sdl2
licences_of libsdl2

log "done: $PREFIX"
