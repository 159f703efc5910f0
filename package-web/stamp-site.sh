#!/usr/bin/env bash
# Writes the site's own files into SITE, which already holds the program, the font and
# licenses/: the manifest and its icons, the game's pictures (WebP) and sounds (FLAC), index.html and sw.js, which keeps every file of SITE for
# playing offline in a cache named for VERSION and a digest of the files (a rebuild of
# the same version is a new copy too); the page knows that name as well. package-web.sh
# runs it; so does the web test, to make a second version of a site.
#   package-web/stamp-site.sh SITE VERSION
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
site=$1 version=$2
[[ "$version" =~ ^[0-9A-Za-z.+~-]+$ ]] || { echo "stamp-site: a version of letters, digits and .+~- only: $version" >&2; exit 1; }
mkdir -p "$site/icons"
cp "$root/package-web/manifest.webmanifest" "$site/"
cp "$root/tool/icons/quibbet-32.png" "$root/tool/icons/quibbet-192.png" "$root/tool/icons/quibbet-512.png" \
  "$root/tool/icons/quibbet-maskable-512.png" "$site/icons/"
# The pictures (the page hands them to the program), and which of them the title card shows.
pictures=$(cmake -DWEB_PICTURES=ON -P "$root/cmake/AssetFiles.cmake")
card=$(cmake -DWEB_CARD=ON -P "$root/cmake/AssetFiles.cmake")
for name in $pictures; do "$root/package-web/bmp-to-webp.py" "$root/tool/$name" "$site/${name%.bmp}.webp"; done
# And the sounds, as FLAC at its smallest, with no room left for tags.
sounds=$(cmake -DWEB_SOUNDS=ON -P "$root/cmake/AssetFiles.cmake")
for name in $sounds; do
  flac --silent --force -8 -e -p --no-padding --no-seektable -o "$site/${name%.wav}.flac" "$root/tool/$name"
done
rm -f "$site/index.html" "$site/sw.js"
files=$(cd "$site" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
digest=$({ (cd "$site" && sha256sum $files); (cd "$root/package-web" && sha256sum index.html sw.js); } | sha256sum | cut -c1-16)
cache=quibbet-$version-$digest
quoted() { sed 's/.*/"&"/' | paste -sd, | sed 's/,/, /g'; }
sed -e "s/@VERSION@/$version/g" -e "s/@CACHE@/$cache/g" -e "s/@CARD@/$(quoted <<<"$card")/g" \
  -e "s/@PICTURES@/$(quoted <<<"$pictures")/g" -e "s/@SOUNDS@/$(quoted <<<"$sounds")/g" \
  "$root/package-web/index.html" >"$site/index.html"
list=$(printf '%s\n' index.html $files | quoted)
sed -e "s/@CACHE@/$cache/" -e "s|@FILES@|$list|" "$root/package-web/sw.js" >"$site/sw.js"
