#!/usr/bin/env bash
# Copies the licences of the libraries linked into a package's program (the prefix's
# share/licenses, from scripts/debian-sources.sh) into DEST: each library's licence files
# and Debian's copyright file for it.
#   scripts/library-licences.sh PREFIX DEST LIBRARY...   LIBRARY: SDL2, SDL2_ttf or FreeType
set -euo pipefail
lic=$1/share/licenses dest=$2
mkdir -p "$dest"
for library in "${@:3}"; do
  case $library in
    SDL2)
      cp "$lic/libsdl2/LICENSE.txt" "$dest/SDL2-LICENSE.txt"
      cp "$lic/libsdl2/copyright" "$dest/SDL2-copyright.txt" ;;
    SDL2_ttf)
      cp "$lic/libsdl2-ttf/LICENSE.txt" "$dest/SDL2_ttf-LICENSE.txt"
      cp "$lic/libsdl2-ttf/copyright" "$dest/SDL2_ttf-copyright.txt" ;;
    FreeType)
      cp "$lic/freetype/LICENSE.TXT" "$dest/FreeType-LICENSE.txt"
      cp "$lic/freetype/FTL.TXT" "$dest/FreeType-FTL.txt"
      cp "$lic/freetype/copyright" "$dest/FreeType-copyright.txt" ;;
    *) echo "library-licences: no licence known for $library" >&2; exit 2 ;;
  esac
done
