#!/usr/bin/env bash
# Runs pointer_window (see pointer_window.cpp) on a private display of $DISPLAY_KIND
# (display_lib.sh), from the project root. A Wayland session whose compositor took not one
# move from its mouse (pointer_window exits 77) is started again, up to five times.
PROJECT_ROOT=$1 POINTER_WINDOW=$2
source "$(dirname "$0")/display_lib.sh"
cd "$PROJECT_ROOT"
for attempt in 1 2 3 4 5; do
  start_display
  rc=0
  SDL_AUDIODRIVER=dummy "$POINTER_WINDOW" || rc=$?
  [ "$rc" = 77 ] || exit "$rc"
  echo "attempt $attempt: the compositor took no input; starting the session again"
  kill "${SERVER_PIDS[@]}" 2>/dev/null || true
  wait "${SERVER_PIDS[@]}" 2>/dev/null || true
done
fail "the compositor took no input in five sessions"
