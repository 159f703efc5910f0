#!/usr/bin/env bash
# Regenerates every picture and sound in tool/ from the sources in tool/src/.
# Needs (Debian, installed when missing): python3, imagemagick, fonts-motoya-l-maruberi.
# Output is byte-for-byte reproducible; the results are committed, so building
# the game never needs this script.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
font=/usr/share/fonts/truetype/motoya-l-maruberi/MTLmr3m.ttf
"$here/../scripts/ensure-packages.sh" python3 imagemagick fonts-motoya-l-maruberi
# the real ImageMagick, whatever else is first on PATH
export PATH="/usr/bin:$PATH"
cd "$here/src"
PYTHONHASHSEED=0 PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 gen_assets.py "$here" "$font" "$@"
