#!/usr/bin/env bash
# Builds a Release build with the benchmarks, measures every figure side by side with
# circuslinux (a small SDL game from Debian) and prints the table of goals with the median
# of a few runs, then the game's play on each kind of display side by side. Run by hand;
# takes about 20 minutes (each round of the game in a real window lasts 68 s).
#   RUNS=n     runs of each measurement (default 3)
#   STARTS=n   start-ups of each program (default 7)
#   CPU=n      the vCPU that each program and the X server share (default the last one);
#              the clickers run on the others
#   GAME=path  measure another build of the game (an older commit, say) the same way
#   DISPLAYS="kind ..."  the kinds of display to play on (default all of them): those of
#              tests/lib_display.sh, and sway (Wayland alone, tests/lib_wayland.sh; Weston's
#              exit with it); fullscreen (F11 on a 1920 x 1080 Xorg at 60 Hz under openbox); and
#              KIND-2x, the window resized to 1600 x 1200 on an X display of that kind, or
#              on sway (sway-2x) opened so on an output of scale 2. The figures beyond
#              play (pause, start-up) are taken on Xvfb
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
RUNS=${RUNS:-3} STARTS=${STARTS:-7}
DISPLAYS=${DISPLAYS:-xvfb xorg xwayland sway fullscreen xvfb-2x xorg-2x xwayland-2x sway-2x}
CPU=${CPU:-$(($(nproc) - 1))}
OTHERS=$(seq -s, 0 $(($(nproc) - 1)) | sed "s/\b$CPU\b,\?//; s/,$//")
OTHERS=${OTHERS:-$CPU}
BUILD=$ROOT/build/bench
. scripts/packages.sh
scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" python3 circuslinux
package-linux/build-deps.sh
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DQUIBBET_TESTS=OFF -DQUIBBET_BENCH=ON >/dev/null
cmake --build "$BUILD" -j2 >/dev/null
OUT=$(mktemp -d /tmp/quibbet-bench-XXXXXX)
echo "results in $OUT"

echo "== frame cost: timedemo, $RUNS repetitions"
"$BUILD/bench/timedemo" --benchmark_repetitions="$RUNS" --benchmark_format=json --benchmark_out_format=json \
  --benchmark_out="$OUT/timedemo.json" >/dev/null

# Real windows on a private display of each kind; the probe is preloaded into the unchanged
# programs. circuslinux is set-group-id (its score file), which makes the loader ignore
# LD_PRELOAD: a plain copy of it runs instead.
PROJECT_ROOT=$ROOT
GAME=${GAME:-$BUILD/quibbet}
CIRCUS=$OUT/circuslinux
cp /usr/games/circuslinux "$CIRCUS"
mkdir -p "$OUT/home"  # circuslinux keeps its options there
PROBE=$BUILD/bench/flip_probe.so
XCLOSE=$BUILD/tests/tools/xclose
POINTER_PROBE=$BUILD/bench/pointer_probe
source tests/lib_display.sh

# CPU time of all the threads of processes, in ns (more precise than /proc/PID/stat's ticks).
cpu_ns() {
  local pid
  for pid; do cat /proc/"$pid"/task/*/schedstat 2>/dev/null; done | awk '{s += $1} END {printf "%.0f\n", s}'
}
# measure NAME SECONDS: CPU of the program and of the display's servers over that long, with
# the load, as a line "KIND/NAME ..." of $OUT/cpu.
measure() {
  local g0 x0 t0 g1 x1 t1
  g0=$(cpu_ns "$GAME_PID") x0=$(cpu_ns "${SERVER_PIDS[@]}") t0=$(date +%s%N)
  sleep "$2"
  g1=$(cpu_ns "$GAME_PID") x1=$(cpu_ns "${SERVER_PIDS[@]}") t1=$(date +%s%N)
  echo "$KIND/$1 $((g1 - g0)) $((x1 - x0)) $((t1 - t0)) $(cut -d' ' -f1 /proc/loadavg) \
$(awk '/VmHWM/ {print $2}' "/proc/$GAME_PID/status")" >>"$OUT/cpu"
}

# launch PROGRAM NAME: starts a program on the shared vCPU with the probe; the launch time
# goes to KIND-NAME.t0, its notes to KIND-NAME.probe.
launch() {
  local program=$1 name=$KIND-$2
  if [ "$program" = game ]; then QUIBBET=$GAME WINDOW_NAME='^Quibbet$'; else QUIBBET=$CIRCUS WINDOW_NAME='^Circus Linux!$'; fi
  date +%s%N >"$OUT/$name.t0"
  RUN_NAME=$name
  GAME_RUNNER="taskset -c $CPU" start_game LD_PRELOAD="$PROBE" FLIP_PROBE_OUT="$OUT/$name.probe" HOME="$OUT/home"
}
# close: ends the program as the window's close box does, so the probe writes its notes.
close() {
  "$XCLOSE" "$GAME_WINDOW" 2>/dev/null || true
  wait_game 20
}
# play_circus: from circuslinux's title screen into a one-player game.
play_circus() {
  sleep 1.5
  xdotool mousemove --window "$GAME_WINDOW" 135 296 click 1
  sleep 1
}

# click_around SECONDS X... : presses and releases the left button at each point in turn
# (x,y pairs), a press about every 0.15 s, from the other vCPU(s). One xdotool reads the
# whole script: a new X client for every click would cost the X server more than the game.
click_around() {
  local seconds=$1; shift
  local points=("$@") i script=
  for ((i = 0; i < seconds * 20 / 3; i++)); do
    script+="mousemove --window $GAME_WINDOW ${points[$((i % ${#points[@]}))]} mousedown 1 sleep 0.05 mouseup 1 sleep 0.1
"
  done
  taskset -c "$OTHERS" xdotool - <<<"$script"
}
HOLES=("216 224" "400 224" "584 224" "124 362" "308 362" "492 362" "676 362" "216 500" "400 500" "584 500")
# Across circuslinux's ring: the see-saw follows the pointer, a click launches or flips.
RING=("80 420" "200 420" "320 420" "440 420" "560 420" "440 420" "320 420" "200 420")

# focus_other: another window takes the focus (the game pauses; circuslinux plays on).
focus_other() {
  focus_elsewhere
  sleep 1
}
unfocus_other() { kill "${OTHER_PIDS[-1]}"; wait "${OTHER_PIDS[-1]}" 2>/dev/null || true; }

# The game's window at other sizes: fullscreen on a 1920 x 1080 screen refreshing at 60 Hz,
# where a player's fullscreen game is (F11, which needs a window manager; the dummy Xorg's
# second screen, tests/xorg-dummy.conf), and twice the field's size. WINDOW_SIZE: the size
# the kind gives it.
TWICE_SCREEN=(-screen 0 1920x1200x24)  # Xvfb's; Xorg's and XWayland's screens stay 1024 x 768
window_is() { [ "$(xwininfo -id "$GAME_WINDOW" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')" = "$1" ]; }
# sized: after the lead-in, the game's window takes the kind's size (none for a plain kind),
# and SIZED_HOLES are the holes where the field's 4:3 box puts them then. When the size was
# asked for goes to KIND-NAME.resize: the frames late from then until one is on time are
# the resize's.
sized() {
  SIZED_HOLES=("${HOLES[@]}")
  resize_asked() { date +%s%N >"$OUT/$RUN_NAME.resize"; }
  case $KIND in
    fullscreen)
      xdotool windowfocus --sync "$GAME_WINDOW" 2>/dev/null || true
      resize_asked
      xdotool key --window "$GAME_WINDOW" F11 ;;
    # To the corner, where a window manager lets it (Weston's keeps its place; xdotool's
    # --sync fails there).
    *-2x) resize_asked; xdotool windowsize "$GAME_WINDOW" 1600 1200 windowmove "$GAME_WINDOW" 0 0 ;;
    *) return 0 ;;
  esac
  wait_for 20 "$KIND: the window is not $WINDOW_SIZE" window_is "$WINDOW_SIZE"
  xdotool windowfocus --sync "$GAME_WINDOW" 2>/dev/null || true
  local w=${WINDOW_SIZE%x*} h=${WINDOW_SIZE#*x} bw bh i x y
  if ((w * 600 <= h * 800)); then bw=$w bh=$((w * 600 / 800)); else bh=$h bw=$((h * 800 / 600)); fi
  for i in "${!HOLES[@]}"; do
    read -r x y <<<"${HOLES[$i]}"
    SIZED_HOLES[$i]="$(((w - bw) / 2 + x * bw / 800)) $(((h - bh) / 2 + y * bh / 600))"
  done
}

# on_display KIND: the runs on a fresh display of that kind; beyond play (the pause, the
# start-ups) only on Xvfb, which the tests of focus use; circuslinux, which has one size,
# only at the window's own size. Run in a subshell: the display stops with it.
on_display() {
  KIND=$1 WINDOW_SIZE=
  case $KIND in
    fullscreen)
      start_display xorg -screen fullscreen
      WINDOW_SIZE=1920x1080
      taskset -c "$OTHERS" openbox >/dev/null 2>&1 &
      stop_on_exit "$!"
      wm_running() { [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id"* ]]; }
      wait_for 10 "openbox did not start" wm_running ;;
    xvfb-2x) start_display xvfb "${TWICE_SCREEN[@]}"; WINDOW_SIZE=1600x1200 ;;
    *-2x) start_display "${KIND%-2x}"; WINDOW_SIZE=1600x1200 ;;
    *) start_display "$KIND" ;;
  esac
  local pid
  for pid in "${SERVER_PIDS[@]}"; do taskset -apc "$CPU" "$pid" >/dev/null; done
  echo "== $KIND: the programs and the display's servers on vCPU $CPU; clickers on $OTHERS"
  local run program order clicker
  for run in $(seq "$RUNS"); do
    # The programs take turns, each first in every other run.
    order=(game circus); [ $((run % 2)) = 0 ] && order=(circus game)
    [ -z "$WINDOW_SIZE" ] || order=(game)
    for program in "${order[@]}"; do
      echo "== $KIND, run $run/$RUNS: $program, 20 s of play with clicks"
      if [ "$program" = game ]; then
        launch game "round$run"
        sleep 4  # past the 3 s lead-in
        sized
        click_around 24 "${SIZED_HOLES[@]}" &
        clicker=$!
        sleep 2
        measure "game-play" 20
        wait "$clicker"
        wait_game 120  # the whole round, for its pacing and hit sounds
        [ "$GAME_STATUS" = 0 ] || fail "$KIND, round $run: exit status $GAME_STATUS"
        echo "== $KIND, run $run/$RUNS: game, pointer to screen (150 moves)"
        launch game "pointer$run"
        sleep 4
        sized
        sleep 1
        echo "$KIND $(taskset -c "$OTHERS" "$POINTER_PROBE" "$GAME_WINDOW" 150)" >>"$OUT/pointer"
        close
      else
        launch circus "circus$run"
        play_circus
        click_around 23 "${RING[@]}" &
        clicker=$!
        sleep 1
        measure "circus-play" 20
        wait "$clicker"
        close
      fi
      [ "$KIND" = xvfb ] || continue
      echo "== $KIND, run $run/$RUNS: $program, 10 s with another window active"
      if [ "$program" = game ]; then
        launch game "pause$run"
        xdotool windowfocus --sync "$GAME_WINDOW" 2>/dev/null || true
        sleep 4
      else
        launch circus "circuspause$run"
        play_circus
      fi
      focus_other
      measure "$program-pause" 10
      unfocus_other
      close
    done
  done
  [ "$KIND" = xvfb ] || return 0
  echo "== $STARTS start-ups of each, taking turns"
  local i
  for i in $(seq "$STARTS"); do
    for program in game circus; do
      launch "$program" "start-$program$i"
      sleep 1
      close
    done
  done
}

# on_sway KIND: Wayland alone (no X): the game on sway, run as a plain user, pinned with it
# to the same vCPU, clicked through a virtual mouse; circuslinux (SDL 1.2) needs X and sits
# out. sway-2x: an output of scale 2 (the same 1024 x 768 in its units), where the game
# opens at twice the field's size in pixels. Then, after plain sway, Weston's headless
# backend, where the game cannot start (it has no seat): its exit. Run in a subshell: the
# compositors stop with it.
on_sway() {
  source tests/lib_wayland.sh
  WLINPUT=$BUILD/tests/tools/wlinput QUIBBET=$GAME KIND=$1
  if [ "$KIND" = sway-2x ]; then
    start_sway 2048x1536
    swaymsg "output * scale 2" >/dev/null
  else
    start_sway
  fi
  SERVER_PIDS=("$COMPOSITOR_PID")
  taskset -apc "$CPU" "$COMPOSITOR_PID" >/dev/null
  start_input
  local run clicker left top
  for run in $(seq "$RUNS"); do
    echo "== $KIND, run $run/$RUNS: the game, 20 s of play with clicks, then the rest of the round"
    GAME_RUNNER="taskset -c $CPU" start_wl_game LD_PRELOAD="$PROBE" FLIP_PROBE_OUT="$OUT/$KIND-round$run.probe"
    read -r left top _ <<<"$GAME_RECT"
    sleep 4  # past the 3 s lead-in
    (
      end=$((SECONDS + 24)) i=0
      while [ "$SECONDS" -lt "$end" ]; do
        read -r hx hy <<<"${HOLES[$((i++ % ${#HOLES[@]}))]}"
        input move $((left + hx)) $((top + hy)); input press; sleep 0.05; input release; sleep 0.1
      done
    ) &
    clicker=$!
    sleep 2
    measure game-play 20
    wait "$clicker"
    wait_game 120
    [ "$GAME_STATUS" = 0 ] || fail "$KIND, run $run: exit status $GAME_STATUS"
  done
  [ "$KIND" = sway ] || return 0
  echo "== Weston without a seat"
  start_weston
  local status=0
  (cd "$ROOT" && SDL_AUDIODRIVER=dummy "$GAME" 2>/dev/null) || status=$?
  echo "$status" >"$OUT/weston-status"
}

for kind in $DISPLAYS; do
  case $kind in
    sway*) (on_sway "$kind") ;;
    *) (on_display "$kind") ;;
  esac
done

python3 bench/report.py "$OUT" "$RUNS" "$STARTS" $DISPLAYS
