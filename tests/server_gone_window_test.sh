#!/usr/bin/env bash
# The X server goes away while the audio thread naps (a silent lead-in, then a pause): the
# game ends at once, as Xlib ends it, rather than hanging on the way out.
PROJECT_ROOT=$1 QUIBBET=$2 XCLOSE=$3
source "$(dirname "$0")/xvfb_lib.sh"
for when in "play" "pause"; do
  start_xvfb
  start_game
  sleep 3  # well past the 1.5 s of silence after which the audio thread naps
  if [ "$when" = pause ]; then
    xmessage -geometry 120x40+900+0 "another window" 2>/dev/null &
    other=$(timeout 10 xdotool search --sync --onlyvisible --name '^xmessage$' | head -1) || fail "no xmessage window"
    xdotool windowfocus --sync "$other" 2>/dev/null || xdotool windowfocus "$other"
    sleep 1
  fi
  kill "$XVFB_PID"
  wait_game 10
  [ "$GAME_STATUS" != 0 ] || fail "$when: the game ended with 0 without its X server"
  echo "$when: the X server gone -> exit $GAME_STATUS"
done
echo PASS
