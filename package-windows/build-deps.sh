#!/usr/bin/env bash
# Cross-builds the game's libraries for 64-bit Windows, as static x86_64-w64-mingw32
# archives, from Debian 12's own source packages (scripts/debian-sources.sh):
#   freetype (no zlib, bzip2, png, harfbuzz or brotli), SDL2,
#   SDL2_ttf (on that freetype, no harfbuzz).
# Run as root on Debian 12; installs the tools it lacks (apt-get update once, only when
# something has to be installed or fetched) and adds deb-src entries when there are none.
#
#   package-windows/build-deps.sh            build what is not built yet
#   QUIBBET_WIN_BUILD=dir package-windows/build-deps.sh   use another build dir
#
# Everything goes under the build dir (default build/windows), laid out as
# scripts/debian-sources.sh describes; the libraries in build/windows/prefix.
# Link with:
#   PKG_CONFIG_LIBDIR=build/windows/prefix/lib/pkgconfig pkg-config --static --libs sdl2 SDL2_ttf
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${QUIBBET_WIN_BUILD:-$ROOT/build/windows}
mkdir -p "$BUILD"
BUILD=$(cd "$BUILD" && pwd)
HOST=x86_64-w64-mingw32
LOG_TAG=build-deps
PACKAGES=(freetype libsdl2 libsdl2-ttf)
TOOLS=(g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 mingw-w64-tools dpkg-dev wine wine64
       make autoconf automake libtool pkg-config xz-utils)
. "$ROOT/scripts/debian-sources.sh"

COMMON_CONFIGURE=(--host="$HOST" --prefix="$PREFIX" --disable-shared --enable-static)

build_freetype() {
  ./configure "${COMMON_CONFIGURE[@]}" "${FREETYPE_OPTS[@]}"
  make -j"$JOBS"
  make install
}

SDL2_OPTS=()
build_sdl2() {
  ./configure "${COMMON_CONFIGURE[@]}" "${SDL2_OPTS[@]}"
  make -j"$JOBS"
  make install
}

build_ttf() {
  autoreconf_ttf
  ./configure "${COMMON_CONFIGURE[@]}" "${TTF_OPTS[@]}"
  make -j"$JOBS"
  make install
}

prepare_apt
build freetype "${FREETYPE_OPTS[*]}" build_freetype
build libsdl2 "${SDL2_OPTS[*]}" build_sdl2
build libsdl2-ttf "${TTF_OPTS[*]}" build_ttf libsdl2 freetype
licences_of freetype libsdl2 libsdl2-ttf

log "done: $PREFIX"
log "link line: $(pkg-config --static --libs sdl2 SDL2_ttf)"
