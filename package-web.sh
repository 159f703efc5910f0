#!/usr/bin/env bash
# Builds the game for the web and writes the site: build/web/site/ holding index.html,
# quibbet.js, quibbet.wasm, quibbet.data (the glyphs), the pictures and the sound (WebP and
# FLAC: the page decodes them for the program, and shows the title card's pictures before
# the program is there), the card's font (unifont_jp.otf), the app's manifest.webmanifest and icons/,
# sw.js (the offline copy) and licenses/. Serving that folder from any static host is all
# it takes to play, and to install it as an app.
# Run as root on Debian 12 (it installs the tools it lacks). The first run builds the
# libraries from Debian's sources (package-web/build-deps.sh, a quarter of an hour on two
# cores); later runs take seconds.
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD
BUILD=$ROOT/build/web

SITE=$BUILD/site
rm -rf "$SITE"  # a failed build leaves no site behind to test

. scripts/packages.sh
scripts/ensure-packages.sh "${WEB_PACKAGES[@]}"
package-web/build-deps.sh
. package-web/emscripten-env.sh
PREFIX=$BUILD/prefix

# The title card's font holds only the glyphs the game draws (package-web/glyphs.txt): a few
# KiB, not 5 MB. This font's OS/2 table lists ranges it would no longer cover; pyftsubset
# must keep them as they are or it stops.
SUBSET=$BUILD/font/unifont_jp.otf
if [ ! "$SUBSET" -nt package-web/glyphs.txt ] || [ ! "$SUBSET" -nt "$UNIFONT" ]; then
  mkdir -p "$BUILD/font"
  pyftsubset "$UNIFONT" --text-file=package-web/glyphs.txt --no-prune-unicode-ranges --output-file="$SUBSET.part"
  mv "$SUBSET.part" "$SUBSET"
fi

# The program draws those glyphs as rendered here by the build machine's SDL_ttf from the font
# Linux plays with (src/platform/glyph_atlas.h), and carries no FreeType.
ATLAS_SOURCES=(tool/src/render_glyphs.cpp src/platform/glyph_atlas.cpp src/platform/make_glyph_atlas.cpp
  src/platform/font_file.cpp)
mkdir -p "$BUILD/atlas"
# shellcheck disable=SC2046  # pkg-config's flags are words
c++ -std=c++20 -O2 -Wall -Wextra -Werror -Isrc "${ATLAS_SOURCES[@]}" $(pkg-config --cflags --libs SDL2_ttf) \
  -o "$BUILD/atlas/render_glyphs"
"$BUILD/atlas/render_glyphs" "$UNIFONT" package-web/glyphs.txt "$BUILD/atlas/glyphs.atlas.part"
if ! cmp -s "$BUILD/atlas/glyphs.atlas.part" "$BUILD/atlas/glyphs.atlas"; then  # the program relinks only for a new one
  mv "$BUILD/atlas/glyphs.atlas.part" "$BUILD/atlas/glyphs.atlas"
fi

cmake -S . -B "$BUILD/game" -DCMAKE_TOOLCHAIN_FILE="$ROOT/package-web/emscripten-toolchain.cmake" \
  -DQUIBBET_WEB_PREFIX="$PREFIX" -DQUIBBET_WEB_ATLAS="$BUILD/atlas/glyphs.atlas" -DCMAKE_BUILD_TYPE=Release -DQUIBBET_TESTS=OFF >/dev/null
cmake --build "$BUILD/game" --target quibbet -j"$(nproc)"

mkdir -p "$SITE/licenses"
cp "$BUILD/game/quibbet.js" "$BUILD/game/quibbet.wasm" "$BUILD/game/quibbet.data" "$SUBSET" "$SITE/"
cp LICENSE "$SITE/licenses/Quibbet-LICENSE.txt"
scripts/unifont-licence.sh "$SITE/licenses" \
  "unifont_jp.otf: the glyphs the game draws, cut from the font below with fonttools' pyftsubset; quibbet.data holds the same glyphs rendered with SDL_ttf."
scripts/library-licences.sh "$PREFIX" "$SITE/licenses" SDL2
package-web/stamp-site.sh "$SITE" "$(cat "$BUILD/game/version")"  # last: its offline copy lists every file

# What a browser downloads on a first visit (the page, then the offline copy of every file),
# compressed as a static host would serve it.
gz=0
while IFS= read -r f; do
  gz=$((gz + $(gzip -9 -c "$f" | wc -c)))
done < <(find "$SITE" -type f)
echo "package-web: $SITE ($(du -sk "$SITE" | cut -f1) KiB, $((gz / 1024)) KiB gzipped)" >&2
