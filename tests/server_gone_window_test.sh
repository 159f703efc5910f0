#!/usr/bin/env bash
# The X server stops answering for a while (SIGSTOP, then SIGCONT) in the middle of play:
# the game stops waiting for the frame it sent after two seconds, says so, presents through
# SDL from then on and plays the round on. The X server loses the game's shared memory
# mid-round (another client detaches it), at 1x and at 2x, and answers the next put with an
# error: the game says so, presents through SDL and plays on, as after the stop. Then the X
# server goes away while the audio thread naps (a silent lead-in, then a pause), and once in
# the middle of play: the game ends at once, rather than hanging on the way out, with one
# line saying why and a status that is not 0.
PROJECT_ROOT=$1 QUIBBET=$2 XCLOSE=$3 XDETACH=$4
source "$(dirname "$0")/lib_display.sh"

echo "== stopped"
start_xvfb
start_game
play_begun "$GAME_WINDOW"
kill -STOP "$XVFB_PID"
waited=0
until grep -q 'did not read a frame' "$GAME_ERR"; do
  waited=$((waited + 1))
  [ "$waited" -lt 150 ] || { kill -CONT "$XVFB_PID"; fail "the game still waits for the stopped X server after 15 s"; }
  sleep 0.1
done
kill -CONT "$XVFB_PID"
echo "stopped: after $((waited / 10)).$((waited % 10)) s: $(cat "$GAME_ERR")"
clock_runs "$GAME_WINDOW" 6 || fail "the clock did not run on once the X server went on"
quit_with_z 10 "Z after the X server went on"
[ "$(grep -c . "$GAME_ERR")" = 1 ] || fail "messages: $(cat "$GAME_ERR")"

# At 800 x 600 the game draws into the segment; at 2x it scales its own frame through a strip.
for scale in 1 2; do
  echo "== segment lost at ${scale}x"
  start_xvfb -screen 0 1920x1200x24
  start_game
  play_begun "$GAME_WINDOW"
  w=$((800 * scale)) h=$((600 * scale))
  if [ "$scale" != 1 ]; then
    xdotool windowsize "$GAME_WINDOW" "$w" "$h"
    wait_for 20 "the window is not ${w}x$h" size_is "${w}x$h"
    clock_moves "$w" "$h" 20 || fail "no frames shown at ${w}x$h"
  fi
  [ "$("$XDETACH" "$GAME_WINDOW")" -ge 1 ] || fail "the game had no shared-memory segment to lose"
  wait_for 5 "${scale}x: a warning of the refused frame" grep -q 'refused a shared-memory frame' "$GAME_ERR"
  clock_moves "$w" "$h" 20 || fail "${scale}x: the clock did not run on once the segment was lost"
  quit_with_z 10 "Z after the segment was lost"
  [ "$(grep -c . "$GAME_ERR")" = 1 ] || fail "${scale}x: messages: $(cat "$GAME_ERR")"
  echo "segment lost at ${scale}x: $(cat "$GAME_ERR")"
done

for when in "lead-in" "play" "pause"; do
  echo "== gone in $when"
  start_xvfb
  start_game
  [ "$when" = lead-in ] || play_begun "$GAME_WINDOW"
  if [ "$when" = pause ]; then
    focus_elsewhere
    standing_still "$GAME_WINDOW"
  fi
  [ "$when" = play ] || audio_napping "$GAME_PID"
  kill "$XVFB_PID"
  wait_game 10
  [ "$GAME_STATUS" != 0 ] || fail "$when: the game ended with 0 without its X server"
  [ "$(grep -c . "$GAME_ERR")" = 1 ] && grep -q '^quibbet: ' "$GAME_ERR" ||
    fail "$when: not one line of ours: $(cat "$GAME_ERR")"
  echo "$when: the X server gone -> exit $GAME_STATUS"
done
echo PASS
