#!/usr/bin/env bash
# Writes the site's own files into SITE, which already holds the program and licenses/:
# index.html, the manifest and its icons, and sw.js, which keeps every file of SITE for
# playing offline under VERSION and a digest of their contents (a rebuild of the same
# version is a new copy too). package-web.sh runs it; so does the web test, to make a
# second version of a site.
#   web/stamp-site.sh SITE VERSION
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
site=$1 version=$2
[[ "$version" =~ ^[0-9A-Za-z.+~-]+$ ]] || { echo "stamp-site: a version of letters, digits and .+~- only: $version" >&2; exit 1; }
mkdir -p "$site/icons"
sed "s/@VERSION@/$version/g" "$root/web/index.html" >"$site/index.html"
cp "$root/web/manifest.webmanifest" "$site/"
cp "$root/tool/icons/quibbet-192.png" "$root/tool/icons/quibbet-512.png" "$root/tool/icons/quibbet-maskable-512.png" \
  "$site/icons/"
files=$(cd "$site" && find . -type f ! -name sw.js | sed 's|^\./||' | LC_ALL=C sort)
digest=$(cd "$site" && sha256sum $files | sha256sum | cut -c1-16)
list=$(sed 's/.*/"&"/' <<<"$files" | paste -sd, | sed 's/,/, /g')
sed -e "s/@VERSION@/$version/" -e "s/@DIGEST@/$digest/" -e "s|@FILES@|$list|" "$root/web/sw.js" >"$site/sw.js"
