# Shared by the real-window tests: a private X server, the game under it, and helpers.
# Usage: source it with QUIBBET (the game binary) and XCLOSE set; the server stops on exit.
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }

start_xvfb() {
  local fifo; fifo=$(mktemp -u); mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  read -r -t 10 display_number <"$fifo" || fail "Xvfb did not start"
  rm -f "$fifo"
  export DISPLAY=":$display_number"
  trap 'stop_game; kill $XVFB_PID 2>/dev/null || true' EXIT
}

# start_game [ENV=VALUE ...]: runs the game from the project root; output in $GAME_ERR.
# GAME_DIR (the working directory), GAME_RUNNER (a command that runs $QUIBBET, such as
# wine) and WINDOW_TIMEOUT (seconds for the window to appear) change that.
start_game() {
  GAME_ERR=$(mktemp)
  (cd "${GAME_DIR:-$PROJECT_ROOT}" &&
     exec env SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$@" ${GAME_RUNNER:-} "$QUIBBET") 2>"$GAME_ERR" &
  GAME_PID=$!
  GAME_WINDOW=$(timeout "${WINDOW_TIMEOUT:-10}" xdotool search --sync --name '^Quibbet$' | head -1) ||
    fail "no window captioned Quibbet"
}

stop_game() { [ -n "${GAME_PID:-}" ] && kill "$GAME_PID" 2>/dev/null || true; }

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

# hold_z: holds Z in the game's window.
hold_z() {
  xdotool windowfocus --sync "$GAME_WINDOW" 2>/dev/null || xdotool windowfocus "$GAME_WINDOW"
  xdotool keydown --window "$GAME_WINDOW" z
}
