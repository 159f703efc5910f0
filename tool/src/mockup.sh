#!/usr/bin/env bash
# Mock-up frames from the files in tool/, drawn by the game's own code (mockup.cpp, built
# in the tests' build, build/test):  mockup.sh [OUTDIR]  (default /tmp) writes
#   OUTDIR/quibbet-count.png  the lead-in's count-down ("3")
#   OUTDIR/quibbet-start.png  the first seconds (start banner, the pointer striking)
#   OUTDIR/quibbet-play.png   a round in progress (full gauge, hover, the token flying)
#   OUTDIR/quibbet-rapid.png  rapid-hit mode
#   OUTDIR/quibbet-end.png    the end banner
set -euo pipefail
export PATH="/usr/bin:$PATH"
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$(cd "${1:-/tmp}" && pwd)"
"$root/scripts/ensure-packages.sh" imagemagick
cmake -S "$root" -B "$root/build/test" -DQUIBBET_TESTS=ON >/dev/null
cmake --build "$root/build/test" --target mockup >/dev/null
cd "$root"
ppms=$("$root/build/test/tests/mockup" "$out")
for ppm in $ppms; do
  convert "$ppm" "${ppm%.ppm}.png"
  rm "$ppm"
  echo "${ppm%.ppm}.png"
done
