# Shared by the real-window tests: a private X server, the game under it, and helpers.
# Usage: source it with QUIBBET (the game binary) and XCLOSE set; the server stops on exit.
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }

# start_xvfb [OPTION...]: a fresh server becomes $DISPLAY; call it again for one more (each
# game on its own server has the keyboard focus to itself). All of them stop on exit.
# NO_SHM: the option for a server without MIT-SHM, where the game presents SDL's way.
NO_SHM=(-extension MIT-SHM)
start_xvfb() {
  local fifo; fifo=$(mktemp -u); mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp "$@" 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  stop_on_exit "$XVFB_PID"
  read -r -t 10 display_number <"$fifo" || fail "Xvfb did not start"
  rm -f "$fifo"
  export DISPLAY=":$display_number"
}

# stop_on_exit PID...: servers that end, with every game and OTHER_PIDS, when the script does.
stop_on_exit() {
  XVFB_PIDS+=("$@")
  # (CONT: a server that a test stopped ends only once it goes on.)
  trap 'stop_game; kill "${XVFB_PIDS[@]}" "${OTHER_PIDS[@]}" 2>/dev/null; kill -CONT "${XVFB_PIDS[@]}" 2>/dev/null || true' EXIT
}
XVFB_PIDS=()

# wait_for SECONDS WHAT COMMAND...: until COMMAND succeeds, a look every 0.1 s; else fails
# saying WHAT.
wait_for() {
  local end=$((SECONDS + $1)) what=$2; shift 2
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || fail "$what"
    sleep 0.1
  done
}

# start_game [ENV=VALUE ...]: runs the game from the project root, as from a terminal (INT
# and TERM at their defaults whatever the caller ignores); output in $GAME_ERR. GAME_DIR
# (the working directory), GAME_RUNNER (a command that runs $QUIBBET, such as wine) and
# WINDOW_TIMEOUT (seconds for the window to appear) change that; WINDOW_NAME (a pattern for
# xdotool, default the game's caption) finds another program's window.
start_game() {
  GAME_ERR=$(mktemp)
  (cd "${GAME_DIR:-$PROJECT_ROOT}" &&
     exec env --default-signal=INT,TERM SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$@" ${GAME_RUNNER:-} "$QUIBBET") \
    2>"$GAME_ERR" &
  GAME_PID=$!
  ALL_GAME_PIDS+=("$GAME_PID")
  # SDL may replace its first window as it sets up drawing: take the one that stays.
  local found previous= tries=0
  while :; do
    found=$(timeout "${WINDOW_TIMEOUT:-10}" xdotool search --sync --name "${WINDOW_NAME:-^Quibbet$}" 2>/dev/null | tail -1) || found=
    # (Matched in bash, not by a pipe into an early-exiting grep: under pipefail xwininfo could
    # die of SIGPIPE once grep had found it.)
    [ -n "$found" ] && [[ $(xwininfo -id "$found" 2>/dev/null) == *IsViewable* ]] && [ "$found" = "$previous" ] && break
    previous=$found tries=$((tries + 1))
    [ "$tries" -lt 50 ] || fail "no window captioned Quibbet that stays"
    sleep 0.2
  done
  GAME_WINDOW=$found
}

# stop_game: ends every game still running.
stop_game() { local pid; for pid in "${ALL_GAME_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done; }
ALL_GAME_PIDS=()

# A round without input: the 3 s lead-in, play as long as tests/expected.h says, the 5 s
# end banner.
PLAY_SECONDS=$(sed -n 's/^constexpr int kRoundSeconds = \([0-9]*\);.*/\1/p' "$(dirname "${BASH_SOURCE[0]}")/expected.h")
[ -n "$PLAY_SECONDS" ] || fail "tests/expected.h has no kRoundSeconds"
ROUND_SECONDS=$((3 + PLAY_SECONDS + 5))

# wait_game SECONDS: waits for the game to end; its exit status goes to GAME_STATUS.
wait_game() {
  local waited=0
  while kill -0 "$GAME_PID" 2>/dev/null; do
    sleep 0.1
    waited=$((waited + 1))
    [ "$waited" -lt $(($1 * 10)) ] || fail "the game did not end within $1 s"
  done
  GAME_STATUS=0
  wait "$GAME_PID" || GAME_STATUS=$?
  GAME_PID=
}

# hold_z: holds Z in the game's window. In a Wayland session the compositor gives the focus
# (a client that takes it loses it again): there the window keeps the focus it has.
hold_z() {
  [ -n "${WAYLAND_DISPLAY:-}" ] || xdotool windowfocus --sync "$GAME_WINDOW" 2>/dev/null || xdotool windowfocus "$GAME_WINDOW"
  xdotool keydown --window "$GAME_WINDOW" z
}

# quit_with_z SECONDS WHAT: holds Z until the game ends, within SECONDS, with status 0.
quit_with_z() {
  hold_z
  wait_game "$1"
  xdotool keyup z
  [ "$GAME_STATUS" = 0 ] || fail "$2: exit status $GAME_STATUS"
}

# The sound the game opens (src/platform/sound.cpp): 44100 Hz, signed 16-bit, stereo.
GAME_AUDIO=(-t raw -r 44100 -e signed -b 16 -c 2 -L)

# start_game_recording FILE [ENV=VALUE ...]: start_game with its sound written to FILE.
start_game_recording() {
  local file=$1; shift
  start_game SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$file" "$@"
}

# audio_seconds FILE: length of a recording.
audio_seconds() { sox "${GAME_AUDIO[@]}" "$1" -n stat 2>&1 | awk '/^Length/ {print $3}'; }

# leading_silence FILE: seconds before the first sound louder than 0.5% of full scale.
leading_silence() {
  local total rest
  total=$(audio_seconds "$1")
  rest=$(sox "${GAME_AUDIO[@]}" "$1" -t raw - silence 1 0.005 0.5% | wc -c)
  awk -v t="$total" -v r="$rest" 'BEGIN {printf "%.2f\n", t - r / (44100 * 4)}'
}

# sound_bursts FILE: "COUNT SECONDS": the stretches of sound parted by at least 0.05 s of
# silence, and how long they last together.
sound_bursts() {
  local dir; dir=$(mktemp -d)
  sox "${GAME_AUDIO[@]}" "$1" "$dir/burst.wav" silence 1 0.005 0.5% 1 0.05 0.5% : newfile : restart
  for f in "$dir"/burst*.wav; do soxi -D "$f" 2>/dev/null || true; done | awk '$1 > 0 {n++; s += $1} END {printf "%d %.2f\n", n, s}'
  rm -rf "$dir"
}

# window_shot WINDOW W H X Y: that part of the window, as a new PNG file; prints its name.
window_shot() {
  local out; out=$(mktemp --suffix=.png)
  import -window "$1" -crop "$2x$3+$4+$5" +repage "$out"
  echo "$out"
}

# same_picture A B: the two files show the same pixels.
same_picture() {
  local rc=0
  compare -metric AE "$1" "$2" null: 2>/dev/null || rc=$?
  [ "$rc" -le 1 ] || fail "cannot compare $1 and $2"
  [ "$rc" = 0 ]
}

# clock_runs WINDOW [TRIES]: the HUD's time text changes within half a second, in one of
# TRIES (default 1) looks; more looks ride out a busy machine.
clock_runs() {
  local a b try
  for ((try = 0; try < ${2:-1}; try++)); do
    a=$(window_shot "$1" 220 20 580 5); sleep 0.5; b=$(window_shot "$1" 220 20 580 5)
    same_picture "$a" "$b" || return 0
  done
  return 1
}

# first_frame WINDOW: waits until the game has drawn its first frame (the HUD's text).
first_frame() {
  local waited=0
  until [ "$(convert "$(window_shot "$1" 220 20 580 5)" -format '%k' info:)" -gt 1 ]; do
    waited=$((waited + 1)); [ "$waited" -lt 100 ] || fail "no frame drawn"
    sleep 0.1
  done
}

# field_drawn WINDOW: waits until the window shows the field (far more than a few colours).
field_drawn() {
  local waited=0 colours
  until colours=$(convert "$(window_shot "$1" 800 600 0 0)" -format '%k' info:) && [ "$colours" -gt 1000 ]; do
    waited=$((waited + 1)); [ "$waited" -lt 100 ] || fail "the window shows only $colours colours"
    sleep 0.1
  done
}

# play_begun WINDOW: waits until the round's clock runs (the lead-in is over).
play_begun() {
  first_frame "$1"
  local waited=0
  until clock_runs "$1"; do
    waited=$((waited + 1)); [ "$waited" -lt 60 ] || fail "play never began"
  done
}

# standing_still WINDOW: waits until the HUD's clock stands still (the game has paused).
standing_still() {
  local waited=0
  while clock_runs "$1"; do
    waited=$((waited + 1)); [ "$waited" -lt 20 ] || fail "the game did not stand still"
  done
}

# focus_elsewhere: a small window (xmessage) in the screen's bottom right corner, clear of
# the game's, takes the keyboard focus, so that the game's window is no longer the active
# one. OTHER_PIDS holds the xmessage processes.
focus_elsewhere() {
  xmessage -geometry -0-0 -buttons '' elsewhere >/dev/null 2>&1 &
  OTHER_PIDS+=("$!")
  local ids=()
  mapfile -t ids < <(timeout 10 xdotool search --sync --onlyvisible --class Xmessage 2>/dev/null)
  [ ${#ids[@]} -gt 0 ] || fail "no xmessage window"
  xdotool windowfocus --sync "${ids[-1]}" 2>/dev/null || xdotool windowfocus "${ids[-1]}"
}
OTHER_PIDS=()

# audio_napping PID: waits until the game's audio thread sleeps between sounds (its
# voluntary context switches stop; while it mixes it switches every buffer).
audio_napping() {
  local task= t before after waited=0
  while :; do
    for t in /proc/"$1"/task/*; do [[ $(cat "$t/comm" 2>/dev/null) == SDLAudio* ]] && task=$t; done
    [ -n "$task" ] && break
    waited=$((waited + 1)); [ "$waited" -lt 100 ] || fail "no audio thread in process $1"
    sleep 0.1
  done
  waited=0
  while :; do
    before=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$task/status")
    sleep 0.3
    after=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$task/status")
    [ "$before" != "$after" ] || return 0
    waited=$((waited + 1)); [ "$waited" -lt 30 ] || fail "the audio thread never napped"
  done
}
