#!/usr/bin/env bash
# Builds the fuzz targets with clang in build/fuzz and runs each for a bounded time from the
# seed corpus; a crash, a leak, an input that needs over 2 GiB or one that takes over 10 s
# fails the run and leaves the input in build/fuzz/artifacts/ (keep it under
# tests/fuzz/regressions/ once fixed). Usage: tests/fuzz/run.sh [SECONDS per target, 30]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-30}
package-linux/build-deps.sh
cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DQUIBBET_TESTS=OFF \
  -DQUIBBET_FUZZ=ON >/dev/null
cmake --build build/fuzz -j"$(nproc)" --target fuzz_bmp fuzz_wav
mkdir -p build/fuzz/artifacts
for kind in bmp wav; do
  corpus=build/fuzz/corpus-$kind  # what the fuzzer learns stays out of the source tree
  mkdir -p "$corpus"
  echo "fuzz_$kind: $seconds s"
  if ! build/fuzz/tests/fuzz/fuzz_$kind -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix=build/fuzz/artifacts/$kind- "$corpus" tests/fuzz/corpus/$kind \
      >build/fuzz/fuzz_$kind.log 2>&1; then
    tail -60 build/fuzz/fuzz_$kind.log
    echo "fuzz_$kind: FAILED; the input is in build/fuzz/artifacts/" >&2
    exit 1
  fi
  grep -E '^#[0-9]+\s+DONE|^stat::(number_of_executed_units|new_units_added|peak_rss_mb)' build/fuzz/fuzz_$kind.log
done
