#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
# QUIBBET_WINDOWS_TEST=OFF ./test.sh leaves out the Windows package and its Wine test,
# QUIBBET_WEB_TEST=OFF the web build and its browser test.
set -euo pipefail
cd "$(dirname "$0")"
. tests/lib_base.sh  # on_exit
. scripts/packages.sh
WINDOWS=${QUIBBET_WINDOWS_TEST:-ON}
WEB=${QUIBBET_WEB_TEST:-ON}
packages=("${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${LINUX_PACKAGES[@]}")
[ "$WINDOWS" = OFF ] || packages+=("${WINDOWS_PACKAGES[@]}" "${WINDOWS_TEST_PACKAGES[@]}")
[ "$WEB" = OFF ] || packages+=("${WEB_PACKAGES[@]}" "${WEB_TEST_PACKAGES[@]}")
scripts/ensure-packages.sh "${packages[@]}"
package-linux/build-deps.sh  # SDL2 for every Linux build here, built once
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIBBET_TESTS=ON -DQUIBBET_WINDOWS_TEST="$WINDOWS" \
  -DQUIBBET_WEB_TEST="$WEB" >/dev/null
cmake --build build/test -j"$(nproc)"

# The Windows and web packages take many minutes the first time (their libraries are built
# from Debian's sources; seconds when up to date). They build one after the other in the
# background while the tests that do not need them run; the packages' tests (label
# package: theirs, and the Linux package's, one of which installs it with apt-get) run at
# the end. wine_window_test, deb_window_test and linux_package_test build their package again
# (seconds when up to date); web_window_test plays the site built here.
set -m  # the background builds get a process group of their own, stopped with test.sh
(
  if [ "$WINDOWS" != OFF ]; then
    echo "quibbet: building the Windows package (log: build/test/package-windows.log)" >&2
    ./package-windows.sh >build/test/package-windows.log 2>&1 ||
      echo "quibbet: the Windows package did not build; wine_window_test will fail: see build/test/package-windows.log" >&2
  fi
  if [ "$WEB" != OFF ]; then
    echo "quibbet: building the web package (log: build/test/package-web.log)" >&2
    ./package-web.sh >build/test/package-web.log 2>&1 ||
      echo "quibbet: the web package did not build; web_window_test will fail: see build/test/package-web.log" >&2
  fi
) &
packaging=$!
set +m
on_exit eval "kill -- -$packaging 2>/dev/null"
echo "quibbet: building the Linux package (log: build/test/package-linux.log)" >&2
./package-linux.sh >build/test/package-linux.log 2>&1 ||
  echo "quibbet: the Linux package did not build; its tests will fail: see build/test/package-linux.log" >&2
ctest --test-dir build/test --output-on-failure -j"$(nproc)" -LE package

# The headless tests again under AddressSanitizer and UndefinedBehaviorSanitizer (the real
# window ones and the soak, which measures the heap, only run above).
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIBBET_TESTS=ON -DQUIBBET_SANITIZE=ON >/dev/null
cmake --build build/asan -j"$(nproc)"
ctest --test-dir build/asan --output-on-failure -j"$(nproc)" -L headless

# The same again under ThreadSanitizer: the game's thread and the audio thread share the
# mixer, and a race or a lock taken in the wrong order (SDL's device lock is one) shows here.
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIBBET_TESTS=ON -DQUIBBET_SANITIZE_THREAD=ON >/dev/null
cmake --build build/tsan -j"$(nproc)"
ctest --test-dir build/tsan --output-on-failure -j"$(nproc)" -L headless

# The picture and sound decoders fuzzed for half a minute each.
tests/fuzz/run.sh 30

wait "$packaging"
ctest --test-dir build/test --output-on-failure -L package
