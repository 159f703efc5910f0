#!/usr/bin/env bash
# Copies the licences of the libraries linked into a package's program (the prefix's
# share/licenses, from scripts/debian-sources.sh) into DEST: each library's licence files
# and Debian's copyright file for it.
#   scripts/library-licences.sh PREFIX DEST
set -euo pipefail
lic=$1/share/licenses dest=$2
mkdir -p "$dest"
cp "$lic/libsdl2/LICENSE.txt" "$dest/SDL2-LICENSE.txt"
cp "$lic/libsdl2/copyright" "$dest/SDL2-copyright.txt"
cp "$lic/libsdl2-ttf/LICENSE.txt" "$dest/SDL2_ttf-LICENSE.txt"
cp "$lic/libsdl2-ttf/copyright" "$dest/SDL2_ttf-copyright.txt"
cp "$lic/freetype/LICENSE.TXT" "$dest/FreeType-LICENSE.txt"
cp "$lic/freetype/FTL.TXT" "$dest/FreeType-FTL.txt"
cp "$lic/freetype/copyright" "$dest/FreeType-copyright.txt"
