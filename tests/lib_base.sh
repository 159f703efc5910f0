# The base of the shell tests and of the benchmarks' scripts: failing, waiting, the one
# clean-up list run when the script ends, the game's process, a round's length and the
# game's sound. lib_display.sh adds X displays and the game's window on them,
# lib_wayland.sh Wayland compositors; a script that needs neither sources this alone.
# The benchmarks' scripts (bench/run.sh, bench/threads.sh) have it through lib_display.sh:
# a change here is a change to them too.
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }

# on_exit COMMAND [ARG...]: COMMAND runs when the script ends, however it ends (its end, a
# failure, TERM, INT or HUP). The latest added runs first: a game stops before its display,
# a display before its directory goes. Then a process the script started that still runs
# is a fault in the clean-up: it is named and killed, and the script fails.
EXIT_ACTIONS=()
on_exit() {
  local action
  printf -v action '%q ' "$@"
  EXIT_ACTIONS+=("$BASHPID $action")
  # (Set again on every call: a subshell, such as a benchmark's run on one display, starts
  # without its parent's traps. Each action runs only in the process that added it: a child
  # the script forked and killed before it dropped the script's traps runs none.)
  trap run_exit_actions EXIT
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 143' TERM
}
run_exit_actions() {
  local status=$? i pid left=() waited=0 me=$BASHPID
  set +e
  for ((i = ${#EXIT_ACTIONS[@]} - 1; i >= 0; i--)); do
    [ "${EXIT_ACTIONS[i]%% *}" != "$me" ] || eval "${EXIT_ACTIONS[i]#* }"
  done
  # (A moment's grace for a process substitution on its way out.)
  while :; do
    left=()
    for pid in $(cat /proc/"$me"/task/*/children 2>/dev/null); do running "$pid" && left+=("$pid"); done
    [ ${#left[@]} -gt 0 ] && [ "$waited" -lt 30 ] || break
    waited=$((waited + 1))
    sleep 0.1
  done
  for pid in "${left[@]}"; do
    echo "FAIL: still running after the clean-up: $pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)" >&2
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  [ ${#left[@]} = 0 ] || [ "$status" != 0 ] || status=1
  exit "$status"
}

# running PID: the process is there and has not ended (a zombie has).
running() {
  local stat
  { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
  stat=${stat##*) }
  [ "${stat:0:1}" != Z ]
}

# stop_on_exit PID...: those processes end when the script does (stop_process).
stop_on_exit() { local pid; for pid; do on_exit stop_process "$pid"; done; }

# stop_process PID: TERM (and CONT, for a process a test stopped, which ends only once it
# goes on); KILL if it still runs five seconds later.
stop_process() {
  kill "$1" 2>/dev/null || return 0
  kill -CONT "$1" 2>/dev/null || true
  local waited=0
  while running "$1"; do
    waited=$((waited + 1))
    [ "$waited" -lt 50 ] || { kill -KILL "$1" 2>/dev/null || true; break; }
    sleep 0.1
  done
  wait "$1" 2>/dev/null || true
}

# wait_for SECONDS WHAT COMMAND...: until COMMAND succeeds, a look every 0.1 s; else fails
# saying WHAT.
wait_for() {
  local end=$((SECONDS + $1)) what=$2; shift 2
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || fail "$what"
    sleep 0.1
  done
}

# run_game [ENV=VALUE ...]: runs the game in the background from the project root, as from
# a terminal (INT and TERM at their defaults whatever the caller ignores): GAME_PID, its
# stderr in $GAME_ERR; it stops when the script ends. GAME_DIR (the working directory) and
# GAME_RUNNER (a command that runs $QUIBBET, such as wine) change that.
run_game() {
  GAME_ERR=$(mktemp)
  (cd "${GAME_DIR:-$PROJECT_ROOT}" &&
     exec env --default-signal=INT,TERM SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$@" ${GAME_RUNNER:-} "$QUIBBET") \
    2>"$GAME_ERR" &
  GAME_PID=$!
  stop_on_exit "$GAME_PID"
}

# mapped PID REGEX: the file names of the libraries process PID has mapped that match REGEX
# (extended), sorted, on one line; empty where none does.
mapped() {
  { grep -oE '[^/ ]+\.so[^/ ]*$' "/proc/$1/maps" || true; } | { grep -E "$2" || true; } | sort -u | tr '\n' ' '
}
# GL, EGL and Mesa's drivers, the software rasterizer's LLVM among them: without a GPU they
# would draw at a fifth of a core and 50 to 90 MB for frames that shared memory shows for
# next to nothing. No test display has a GPU.
GL_LIBRARIES='libEGL|libGL|libOpenGL|libgbm|libLLVM|libgallium|_dri\.so'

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

# round_ends_alone START: START starts the game; its round, without input, must end on its
# own with 0. Its length is printed, not judged: these machines are shared.
round_ends_alone() {
  local start end
  start=$(date +%s.%N)
  "$1"
  wait_game $((ROUND_SECONDS + 52))
  end=$(date +%s.%N)
  [ "$GAME_STATUS" = 0 ] || fail "exit status $GAME_STATUS"
  echo "round length: $(awk "BEGIN {printf \"%.2f\", $end - $start}") s ($ROUND_SECONDS s of frames at 60 a second)"
}

# The sound the game opens (src/platform/sound_mixer.cpp): 44100 Hz, signed 16-bit, stereo.
GAME_AUDIO=(-t raw -r 44100 -e signed -b 16 -c 2 -L)

# audio_seconds FILE: length of a recording.
audio_seconds() { sox "${GAME_AUDIO[@]}" "$1" -n stat 2>&1 | awk '/^Length/ {print $3}'; }

# first_sound_byte FILE: where in a recording the first sound louder than 0.5% of full
# scale begins, in bytes.
first_sound_byte() {
  local rest
  rest=$(sox "${GAME_AUDIO[@]}" "$1" -t raw - silence 1 0.005 0.5% | wc -c)
  echo $(($(stat -c %s "$1") - rest))
}

# note_growth FILE: from now until the game ends, "NANOSECONDS BYTES" lines on stdout, the
# clock and the recording's size every 50 ms. (Run it in the background.) A recording's
# own timeline is not the clock's: the audio thread naps in long silences, and SDL's disk
# driver writes at its own pace.
note_growth() {
  while kill -0 "$GAME_PID" 2>/dev/null; do
    echo "$(date +%s%N) $(stat -c %s "$1" 2>/dev/null || echo 0)"
    sleep 0.05
  done
}

# sound_bursts FILE: "COUNT SECONDS": the stretches of sound parted by at least 0.05 s of
# silence, and how long they last together.
sound_bursts() {
  local dir; dir=$(mktemp -d)
  sox "${GAME_AUDIO[@]}" "$1" "$dir/burst.wav" silence 1 0.005 0.5% 1 0.05 0.5% : newfile : restart
  for f in "$dir"/burst*.wav; do soxi -D "$f" 2>/dev/null || true; done | awk '$1 > 0 {n++; s += $1} END {printf "%d %.2f\n", n, s}'
  rm -rf "$dir"
}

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

# same_picture A B: the two files show the same pixels.
same_picture() {
  local rc=0
  compare -metric AE "$1" "$2" null: 2>/dev/null || rc=$?
  [ "$rc" -le 1 ] || fail "cannot compare $1 and $2"
  [ "$rc" = 0 ]
}
