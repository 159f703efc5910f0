#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
# QUIBBET_WINDOWS_TEST=OFF ./test.sh leaves out the Windows package and its Wine test.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh
WINDOWS=${QUIBBET_WINDOWS_TEST:-ON}
packages=("${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${LINUX_PACKAGES[@]}")
[ "$WINDOWS" = OFF ] || packages+=("${WINDOWS_PACKAGES[@]}" "${WINDOWS_TEST_PACKAGES[@]}")
scripts/ensure-packages.sh "${packages[@]}"
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIBBET_TESTS=ON -DQUIBBET_WINDOWS_TEST="$WINDOWS" >/dev/null
cmake --build build/test -j"$(nproc)"
if [ "$WINDOWS" != OFF ]; then
  # The first build of the Windows package takes minutes (its libraries are built from
  # Debian's sources), so it happens here rather than beside the other tests. The
  # wine_window test builds it again (seconds when up to date) and fails if it cannot.
  echo "quibbet: building the Windows package (log: build/test/package-windows.log)" >&2
  ./package-windows.sh >build/test/package-windows.log 2>&1 ||
    echo "quibbet: the Windows package did not build; wine_window will fail: see build/test/package-windows.log" >&2
fi
# The Linux package: a release build of its own, made here so that the tests that check it
# (linux_package_test, deb_window) find it up to date and only pack it again.
echo "quibbet: building the Linux package (log: build/test/package-linux.log)" >&2
./package-linux.sh >build/test/package-linux.log 2>&1 ||
  echo "quibbet: the Linux package did not build; its tests will fail: see build/test/package-linux.log" >&2
ctest --test-dir build/test --output-on-failure -j"$(nproc)"

# The headless tests again under AddressSanitizer and UndefinedBehaviorSanitizer (the real
# window ones and the soak, which measures the heap, only run above).
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIBBET_TESTS=ON -DQUIBBET_SANITIZE=ON >/dev/null
cmake --build build/asan -j"$(nproc)"
ctest --test-dir build/asan --output-on-failure -j"$(nproc)" -E 'window|soak'

# The picture and sound decoders fuzzed for half a minute each.
tests/fuzz/run.sh 30
