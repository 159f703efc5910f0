#!/usr/bin/env bash
# The X server stops answering for a while (SIGSTOP, then SIGCONT) in the middle of play:
# the game stops waiting for the frame it sent after two seconds, says so, presents through
# SDL from then on and plays the round on. Then the X server goes away while the audio
# thread naps (a silent lead-in, then a pause): the game ends at once, as Xlib ends it,
# rather than hanging on the way out.
PROJECT_ROOT=$1 QUIBBET=$2 XCLOSE=$3
source "$(dirname "$0")/display_lib.sh"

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

for when in "play" "pause"; do
  echo "== gone in $when"
  start_xvfb
  start_game
  if [ "$when" = pause ]; then
    play_begun "$GAME_WINDOW"
    focus_elsewhere
    standing_still "$GAME_WINDOW"
  fi
  audio_napping "$GAME_PID"
  kill "$XVFB_PID"
  wait_game 10
  [ "$GAME_STATUS" != 0 ] || fail "$when: the game ended with 0 without its X server"
  echo "$when: the X server gone -> exit $GAME_STATUS"
done
echo PASS
