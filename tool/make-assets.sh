#!/usr/bin/env bash
# Regenerates every picture and sound in tool/ from the sources in tool/src/.
# Needs (Debian): python3, imagemagick, fonts-motoya-l-maruberi.
# Output is byte-for-byte reproducible; the results are committed, so building
# the game never needs this script.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
font=/usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf
missing=()
[ -x /usr/bin/python3 ] || missing+=(python3)
[ -x /usr/bin/convert ] || missing+=(imagemagick)
[ -f "$font" ] || missing+=(fonts-motoya-l-maruberi)
if [ ${#missing[@]} -gt 0 ]; then
    echo "make-assets: missing: ${missing[*]} (apt-get install ${missing[*]})" >&2
    exit 1
fi
# the real ImageMagick, whatever else is first on PATH
export PATH="/usr/bin:$PATH"
cd "$here/src"
PYTHONHASHSEED=0 PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 gen_assets.py "$here" "$font" "$@"
