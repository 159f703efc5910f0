#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh
scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIBBET_TESTS=ON >/dev/null
cmake --build build/test -j"$(nproc)"
ctest --test-dir build/test --output-on-failure -j"$(nproc)"

# The headless tests again under AddressSanitizer and UndefinedBehaviorSanitizer (the real
# window ones and the soak, which measures the heap, only run above).
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIBBET_TESTS=ON -DQUIBBET_SANITIZE=ON >/dev/null
cmake --build build/asan -j"$(nproc)"
ctest --test-dir build/asan --output-on-failure -j"$(nproc)" -E 'window|soak'

# The picture and sound decoders fuzzed for half a minute each.
tests/fuzz/run.sh 30
