#!/usr/bin/env bash
# Per-thread figures of one build of the game under a private Xvfb, game and X server
# pinned to one vCPU (the last), as bench/README.md's before-and-after figures are taken:
# 10 s of play without clicks, 10 s with clicks from the other vCPU, then 10 s paused
# (another window active). For each thread its CPU (from /proc/PID/task/*/schedstat) and
# voluntary context switches a second, and the X server's CPU.
#   bench/threads.sh [GAME]     (default build/release/quibbet)
set -euo pipefail
cd "$(dirname "$0")/.."
PROJECT_ROOT=$PWD QUIBBET=$(realpath "${1:-build/release/quibbet}")
CPU=$(($(nproc) - 1)) OTHER=0
source tests/lib_display.sh
start_xvfb
taskset -apc "$CPU" "$XVFB_PID" >/dev/null
GAME_RUNNER="taskset -c $CPU" start_game
sleep 4  # past the lead-in

# snapshot: one line a thread ("name cpu_ns voluntary_switches"), then the X server's CPU.
snapshot() {
  local task
  for task in /proc/"$GAME_PID"/task/*; do
    echo "${task##*/}:$(tr ' ' _ <"$task/comm") $(cut -d' ' -f1 "$task/schedstat") $(awk '/^voluntary_ctxt/ {print $2}' "$task/status")"
  done
  echo "Xvfb $(cat /proc/"$XVFB_PID"/task/*/schedstat | awk '{s += $1} END {printf "%.0f", s}') 0"
}
# figures NAME SECONDS: what each thread did over that long.
figures() {
  local before after
  before=$(snapshot); sleep "$2"; after=$(snapshot)
  echo "== $1 ($2 s, load $(cut -d' ' -f1 /proc/loadavg))"
  join <(sort <<<"$before") <(sort <<<"$after") |
    awk -v s="$2" '{printf "  %-16s CPU %5.2f %%  voluntary switches %6.1f/s\n", $1, ($4 - $2) / s / 1e7, ($5 - $3) / s}'
}
figures "play, no clicks" 10
HOLES=("216 224" "400 224" "584 224" "124 362" "308 362" "492 362" "676 362" "216 500" "400 500" "584 500")
script=
for ((i = 0; i < 80; i++)); do
  script+="mousemove --window $GAME_WINDOW ${HOLES[$((i % 10))]} mousedown 1 sleep 0.05 mouseup 1 sleep 0.1
"
done
taskset -c "$OTHER" xdotool - <<<"$script" &
clicker=$!
sleep 1
figures "play, clicking" 10
wait "$clicker"
focus_elsewhere
sleep 1
figures "paused" 10
