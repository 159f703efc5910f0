#!/usr/bin/env bash
# Another window made active in the middle of play: the game stands still (no frame, no
# clock, no input) until it is active again, carries on from there, and its round lasts
# the pause longer. Closing or terminating a game while it stands still ends it with 0.
# The paused round also runs without an audio device: one warning, and silence to the end.
# There is no window manager: xdotool hands the keyboard focus over by hand.
PROJECT_ROOT=$1 QUIBBET=$2 XCLOSE=$3
source "$(dirname "$0")/lib_display.sh"
PAUSE=10

# pause_game: makes another window active once play runs, waits for the game to stand
# still, and pictures its window in $STILL.
pause_game() {
  play_begun "$GAME_WINDOW"
  focus_elsewhere
  standing_still "$GAME_WINDOW"
  STILL=$(window_shot "$GAME_WINDOW" 800 600 0 0)
}

echo "== closed and terminated while inactive"
for method in close TERM; do
  start_xvfb
  start_game
  pause_game
  if [ "$method" = close ]; then "$XCLOSE" "$GAME_WINDOW"; else kill -TERM "$GAME_PID"; fi
  wait_game 5
  [ "$GAME_STATUS" = 0 ] || fail "$method while inactive: exit status $GAME_STATUS"
  echo "$method while inactive -> exit 0"
done

echo "== a pause of $PAUSE s in play, with no audio device"
start_xvfb
start=$(date +%s)
start_game SDL_AUDIODRIVER=no-such-driver
pause_game
paused=$(date +%s)
# The player goes on clicking over the holes of the inactive game.
for point in "400 400" "600 500" "300 600" "700 300"; do
  xdotool mousemove $point click 1
  sleep 0.5
done
sleep $((PAUSE - 2))
same_picture "$STILL" "$(window_shot "$GAME_WINDOW" 800 600 0 0)" ||
  fail "the inactive game's window changed: a frame, a clock tick or input went through"
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while inactive"
focus_on "$GAME_WINDOW"
resumed=$(date +%s)
clock_runs "$GAME_WINDOW" 6 || fail "the clock did not run on once active again"
echo "inactive for $((resumed - paused)) s, the window unchanged throughout"

# Paused, the game must still be running at the round's length plus most of the pause.
# (A slow machine only makes it later.)
while [ $(($(date +%s) - start)) -lt $((ROUND_SECONDS + resumed - paused - 3)) ]; do sleep 0.5; done
kill -0 "$GAME_PID" 2>/dev/null || fail "the round ended before $ROUND_SECONDS s plus the pause"
wait_game $((ROUND_SECONDS + 82))
[ "$GAME_STATUS" = 0 ] || fail "exit status $GAME_STATUS"
[ "$(grep -c . "$GAME_ERR")" = 1 ] && grep -q 'warning: no sound' "$GAME_ERR" || fail "no audio: $(cat "$GAME_ERR")"
echo "round length: $(($(date +%s) - start)) s with a pause of $((resumed - paused)) s ($ROUND_SECONDS s without)"
echo "PASS"
