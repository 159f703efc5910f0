#!/usr/bin/env bash
# The tests that meet the outside world (real windows under Xvfb, the Linux and Windows
# packages, the web build in three browser engines) run ROUNDS times in a row while busy
# loops keep every core loaded; prints each test's pass count and fails if any run failed. A test
# that fails one run in a hundred is broken: this is where it shows. Not run by ./test.sh;
# run it after ./test.sh, which builds build/test and the packages.
#   tests/stress.sh [ROUNDS]            3 rounds by default; logs in build/stress/
#   QUIBBET_STRESS_DEB=ON tests/stress.sh
#       also deb_window_test, as root: it installs the package system-wide with apt-get, so
#       each round runs it only when no other apt-get or dpkg is running.
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/lib_base.sh  # the clean-up list
rounds=${1:-3}
logs=build/stress
mkdir -p "$logs"
[ -f build/test/CTestTestfile.cmake ] || { echo "stress: no build/test: run ./test.sh first" >&2; exit 1; }

# What build/test has of them (wine_window_test and web_window_test only where test.sh
# turned them on); deb_window_test apart.
picks=(-L 'window|package' -E '^deb_window_test$')
mapfile -t tests < <(ctest --test-dir build/test -N "${picks[@]}" | awk '$1 == "Test" && $2 ~ /^#/ {print $3}')
deb=${QUIBBET_STRESS_DEB:-OFF}
if [ "$deb" = ON ] && [ "$(id -u)" != 0 ]; then echo "stress: deb_window_test needs root" >&2; exit 1; fi
declare -A passed=() ran=()

for ((i = 0; i < $(nproc); i++)); do
  (while :; do :; done) &
  stop_on_exit "$!"
done
echo "stress: $rounds rounds of ${#tests[@]} tests, $(nproc) busy loops"

# tally LOG: counts the runs and the passes in a ctest log.
tally() {
  local name result
  while read -r name result; do
    ran[$name]=$((${ran[$name]:-0} + 1))
    passed[$name]=$((${passed[$name]:-0} + result))
  done < <(awk '$2 == "Test" && $3 ~ /^#/ {print $4, / Passed / ? 1 : 0}' "$1")
}

failed=0
for ((round = 1; round <= rounds; round++)); do
  log=$logs/round-$round.log
  echo "== round $round/$rounds (load $(cut -d' ' -f1 /proc/loadavg)); log: $log"
  ctest --test-dir build/test --output-on-failure -j"$(nproc)" "${picks[@]}" >"$log" 2>&1 || failed=1
  tally "$log"
  if [ "$deb" = ON ]; then
    if pgrep -x 'apt(-get)?|dpkg' >/dev/null; then
      echo "   deb_window_test left out: another apt-get or dpkg is running"
    else
      ctest --test-dir build/test --output-on-failure -R '^deb_window_test$' >"$logs/round-$round-deb.log" 2>&1 || failed=1
      tally "$logs/round-$round-deb.log"
    fi
  fi
  awk '$2 == "Test" && $3 ~ /^#/ && !/ Passed /' "$log"
done

echo
printf '%-28s %s\n' test passed
for t in "${!ran[@]}"; do printf '%-28s %d/%d\n' "$t" "${passed[$t]}" "${ran[$t]}"; done | sort
total=0 runs=0
for t in "${!ran[@]}"; do total=$((total + passed[$t])) runs=$((runs + ran[$t])); done
echo "stress: $total passed, $((runs - total)) failed"
exit "$failed"
