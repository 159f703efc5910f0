#!/usr/bin/env bash
# Builds a Release build with the benchmarks, measures every figure and prints the table
# of goals with the median of a few runs. Run by hand; takes a few minutes (each round
# in a real window lasts 68 s). RUNS=n sets the number of runs (default 3).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
RUNS=${RUNS:-3}
BUILD=$ROOT/build/bench
. scripts/packages.sh
scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" python3
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DQUIBBET_TESTS=OFF -DQUIBBET_BENCH=ON >/dev/null
cmake --build "$BUILD" -j"$(nproc)" >/dev/null
OUT=$(mktemp -d /tmp/quibbet-bench-XXXXXX)
echo "results in $OUT"

echo "== frame cost: timedemo, $RUNS repetitions"
"$BUILD/bench/timedemo" --benchmark_repetitions="$RUNS" --benchmark_format=json --benchmark_out_format=json \
  --benchmark_out="$OUT/timedemo.json" >/dev/null

# The real window under a private X server; the probe is preloaded into the unchanged game.
PROJECT_ROOT=$ROOT QUIBBET=$BUILD/quibbet
PROBE=$BUILD/bench/flip_probe.so
source tests/xvfb_lib.sh
start_xvfb
TICKS=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$GAME_PID/stat"; }  # user + system

# launch NAME: starts the game with the probe; the launch time goes to NAME.t0.
launch() {
  date +%s%N >"$OUT/$1.t0"
  start_game LD_PRELOAD="$PROBE" FLIP_PROBE_OUT="$OUT/$1.probe"
}

# click_holes SECONDS: presses and releases the left button over the holes in turn.
click_holes() {
  local holes=("216 224" "400 224" "584 224" "124 362" "308 362" "492 362" "676 362" "216 500" "400 500" "584 500")
  local end=$(($(date +%s) + $1)) i=0
  while [ "$(date +%s)" -lt "$end" ]; do
    xdotool mousemove --window "$GAME_WINDOW" ${holes[$((i % 10))]} mousedown 1
    sleep 0.05
    xdotool mouseup 1
    sleep 0.1
    i=$((i + 1))
  done
}

for run in $(seq "$RUNS"); do
  echo "== round $run/$RUNS: a whole round in the window, clicking for the first 30 s of play"
  launch "round$run"
  sleep 4  # past the 3 s lead-in
  click_holes 30 &
  clicker=$!
  sleep 1
  a=$(cpu_ticks); sleep 10; b=$(cpu_ticks)
  echo "$(((b - a))) $TICKS 10" >"$OUT/round$run.cpu"
  cut -d' ' -f1 /proc/loadavg >>"$OUT/loadavg"
  wait "$clicker"
  wait_game 120
  [ "$GAME_STATUS" = 0 ] || fail "round $run: exit status $GAME_STATUS"

  echo "== pause $run/$RUNS: another window active for 10 s"
  launch "pause$run"
  xdotool windowfocus --sync "$GAME_WINDOW" 2>/dev/null || true
  sleep 4
  xmessage -geometry 120x40+0+0 "another window" &
  other=$!
  other_window=$(timeout 10 xdotool search --sync --onlyvisible --name '^xmessage$' | head -1) || fail "no xmessage window"
  xdotool windowfocus --sync "$other_window" 2>/dev/null || xdotool windowfocus "$other_window"
  sleep 1
  a=$(cpu_ticks); sleep 10; b=$(cpu_ticks)
  echo "$(((b - a))) $TICKS 10" >"$OUT/pause$run.cpu"
  cut -d' ' -f1 /proc/loadavg >>"$OUT/loadavg"
  kill "$other"
  wait "$other" 2>/dev/null || true
  hold_z
  wait_game 10
  xdotool keyup z
  [ "$GAME_STATUS" = 0 ] || fail "pause $run: exit status $GAME_STATUS"
done

python3 bench/report.py "$OUT" "$RUNS"
