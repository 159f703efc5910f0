#!/usr/bin/env bash
# Cross-builds the game for 64-bit Windows and packs it:
#   build/windows/quibbet-windows.zip, one folder quibbet/ holding quibbet.exe (one static
#   GUI program, no DLLs), tool/ (the pictures and the sound), the default font with its
#   licence, and the licences of the libraries linked into the program.
# Run as root on Debian 12 (it installs the cross compiler and tools it lacks). The first
# run builds the libraries from Debian's sources (windows/build-deps.sh, several minutes);
# later runs take seconds.
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD
BUILD=$ROOT/build/windows
HOST=x86_64-w64-mingw32
FONT=/usr/share/fonts/opentype/unifont/unifont_jp.otf

. scripts/packages.sh
scripts/ensure-packages.sh "${WINDOWS_PACKAGES[@]}"
windows/build-deps.sh
PREFIX=$BUILD/prefix

cmake -S . -B "$BUILD/game" -DCMAKE_TOOLCHAIN_FILE="$ROOT/windows/mingw-toolchain.cmake" \
  -DQUIBBET_WINDOWS_PREFIX="$PREFIX" -DCMAKE_BUILD_TYPE=Release -DQUIBBET_TESTS=OFF >/dev/null
cmake --build "$BUILD/game" --target quibbet -j"$(nproc)"

STAGE=$BUILD/stage
DIR=$STAGE/quibbet
rm -rf "$STAGE"
mkdir -p "$DIR/tool" "$DIR/licenses"
"$HOST-strip" -o "$DIR/quibbet.exe" "$BUILD/game/quibbet.exe"
cp tool/*.bmp tool/*.wav "$DIR/tool/"

# The text font, looked for beside the program when Windows has no MS Gothic.
cp "$FONT" "$DIR/unifont_jp.otf"
{
  echo "unifont_jp.otf: GNU Unifont, Japanese version $(dpkg-query -W -f='${Version}' fonts-unifont) (Debian's fonts-unifont)."
  echo
  echo "The font's own licence notice (its name table):"
  echo "  Copyright (C) 1998-2022 Roman Czyborra, Paul Hardy, Qianqian Fang, Andrew Miller,"
  echo "  Johnnie Weaver, David Corbett, Nils Moskopp, Rebecca Bettencourt, et al."
  echo "  Dual license: SIL Open Font License version 1.1, and GNU GPL version 2 or later"
  echo "  with the GNU Font Embedding Exception."
  echo "It is shipped here under GPL-2+ with the font embedding exception; the full text of"
  echo "the GNU GPL version 2 is in GPL-2.txt beside this file."
  echo
  echo "Debian's copyright file for the package follows."
  echo "----------------------------------------------------------------------------"
  cat /usr/share/doc/fonts-unifont/copyright
} >"$DIR/unifont-LICENSE.txt"
cp /usr/share/common-licenses/GPL-2 "$DIR/GPL-2.txt"

# The libraries inside quibbet.exe: their licence files and Debian's copyright files.
lic=$PREFIX/share/licenses
cp "$lic/libsdl2/LICENSE.txt" "$DIR/licenses/SDL2-LICENSE.txt"
cp "$lic/libsdl2/copyright" "$DIR/licenses/SDL2-copyright.txt"
cp "$lic/libsdl2-mixer/LICENSE.txt" "$DIR/licenses/SDL2_mixer-LICENSE.txt"
cp "$lic/libsdl2-mixer/copyright" "$DIR/licenses/SDL2_mixer-copyright.txt"
cp "$lic/libsdl2-ttf/LICENSE.txt" "$DIR/licenses/SDL2_ttf-LICENSE.txt"
cp "$lic/libsdl2-ttf/copyright" "$DIR/licenses/SDL2_ttf-copyright.txt"
cp "$lic/freetype/LICENSE.TXT" "$DIR/licenses/FreeType-LICENSE.txt"
cp "$lic/freetype/FTL.TXT" "$DIR/licenses/FreeType-FTL.txt"
cp "$lic/freetype/copyright" "$DIR/licenses/FreeType-copyright.txt"

cat >"$DIR/README.txt" <<'EOF'
Quibbet for Windows (64-bit)

Run quibbet.exe from this folder: it loads its pictures and sound from tool\ beside it.
Move the hammer over a target and click to hit it; hold Z to quit.

Text uses MS Gothic where Windows has it, else unifont_jp.otf from this folder
(GNU Unifont: unifont-LICENSE.txt, GPL-2.txt).

quibbet.exe contains SDL2, SDL2_mixer and SDL2_ttf (zlib licence) and FreeType (FreeType
License, licenses\FreeType-FTL.txt): portions of this software are copyright (C) 2022 The
FreeType Project (www.freetype.org). All rights reserved. Each library's licence and
Debian's copyright file for it are in licenses\.
EOF

ZIP=$BUILD/quibbet-windows.zip
rm -f "$ZIP"
(cd "$STAGE" && cmake -E tar cf "$ZIP" --format=zip quibbet)
echo "package-windows: $ZIP ($(du -k "$ZIP" | cut -f1) KiB)" >&2
