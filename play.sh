#!/usr/bin/env bash
# Installs what is missing, builds a release build and plays one round.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh
scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}"
package-linux/build-deps.sh  # SDL2, built once
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DQUIBBET_TESTS=OFF >/dev/null
cmake --build build/release --target quibbet -j"$(nproc)"
exec build/release/quibbet
