#!/usr/bin/env bash
# Cross-builds the game for 64-bit Windows and packs it:
#   build/windows/quibbet-windows.zip, one folder quibbet/ holding quibbet.exe (one static
#   GUI program, no DLLs, with its icon and version), tool/ (the pictures and the sound),
#   the default font with its licence, and in licenses/ the game's own licence and those
#   of the libraries linked into the program.
# Run as root on Debian 12 (it installs the cross compiler and tools it lacks). The first
# run builds the libraries from Debian's sources (package-windows/build-deps.sh, several
# minutes); later runs take seconds.
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD
BUILD=$ROOT/build/windows
HOST=x86_64-w64-mingw32

. scripts/packages.sh
scripts/ensure-packages.sh "${WINDOWS_PACKAGES[@]}"
package-windows/build-deps.sh
PREFIX=$BUILD/prefix

cmake -S . -B "$BUILD/game" -DCMAKE_TOOLCHAIN_FILE="$ROOT/package-windows/mingw-toolchain.cmake" \
  -DQUIBBET_WINDOWS_PREFIX="$PREFIX" -DCMAKE_BUILD_TYPE=Release -DQUIBBET_TESTS=OFF >/dev/null
cmake --build "$BUILD/game" --target quibbet -j"$(nproc)"

STAGE=$BUILD/stage
DIR=$STAGE/quibbet
rm -rf "$STAGE"
mkdir -p "$DIR/tool" "$DIR/licenses"
"$HOST-strip" -o "$DIR/quibbet.exe" "$BUILD/game/quibbet.exe"
assets=$(cmake -P cmake/AssetFiles.cmake)  # the files the game loads (src/shell/assets.h)
for name in $assets; do cp "tool/$name" "$DIR/tool/"; done

# The text font, looked for beside the program when Windows has no MS Gothic.
cp "$UNIFONT" "$DIR/unifont_jp.otf"
scripts/unifont-licence.sh "$DIR" "unifont_jp.otf: the whole font, as Debian ships it."

# The game's own licence, and the libraries inside quibbet.exe: their licence files and
# Debian's copyright files.
cp LICENSE "$DIR/licenses/Quibbet-LICENSE.txt"
scripts/library-licences.sh "$PREFIX" "$DIR/licenses" SDL2 SDL2_ttf FreeType

cat >"$DIR/README.txt" <<'EOF'
Quibbet for Windows (64-bit)

Run quibbet.exe from this folder: it loads its pictures and sound from tool\ beside it.
Move the hammer over a target and click to hit it; hold Z to quit.

Text uses MS Gothic where Windows has it, else unifont_jp.otf from this folder
(GNU Unifont: unifont-LICENSE.txt, GPL-2.txt).

Quibbet is free software under the MIT License (Expat): licenses\Quibbet-LICENSE.txt.

quibbet.exe contains SDL2 and SDL2_ttf (zlib licence) and FreeType (FreeType License,
licenses\FreeType-FTL.txt): portions of this software are copyright (C) 2022 The FreeType
Project (www.freetype.org). All rights reserved. Each library's licence and Debian's
copyright file for it are in licenses\.
EOF

ZIP=$BUILD/quibbet-windows.zip
rm -f "$ZIP"
(cd "$STAGE" && cmake -E tar cf "$ZIP" --format=zip quibbet)
echo "package-windows: $ZIP ($(du -k "$ZIP" | cut -f1) KiB)" >&2
