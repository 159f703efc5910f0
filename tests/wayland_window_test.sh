#!/usr/bin/env bash
# The game on Wayland alone (no X): on sway its window, a frame on screen, Z and the close
# request; on Weston's headless backend, which has no seat and where SDL 2.26 cannot start,
# one line and exit status 255.
PROJECT_ROOT=$1 QUIBBET=$2 WLINPUT=$3
source "$(dirname "$0")/wayland_lib.sh"

echo "== Weston without a seat: one line, exit 255"
start_weston
status=0
err=$(cd "$PROJECT_ROOT" && SDL_AUDIODRIVER=dummy "$QUIBBET" 2>&1 >/dev/null) || status=$?
[ "$status" = 255 ] || fail "Weston: exit status $status ($(kill -l "$status" 2>/dev/null || true)): $err"
[ "$(printf '%s\n' "$err" | grep -c .)" = 1 ] && [[ "$err" == "quibbet: cannot start: "* ]] || fail "Weston: $err"
echo "$err"

start_sway
start_input
echo "== sway: window, first frame, Z"
start_wl_game
read -r x y width height <<<"$GAME_RECT"
[ "$width x $height" = "800 x 600" ] || fail "the window is $width x $height"
# The field is drawn: the window holds many colours (the lead-in, past the black start).
colours=0 tries=0
until [ "$colours" -gt 1000 ]; do
  tries=$((tries + 1)); [ "$tries" -lt 100 ] || fail "the window shows only $colours colours"
  sleep 0.1
  colours=$(convert "$(wl_shot $GAME_RECT)" -format '%k' info:)
done
input keydown z
wait_game 5
input keyup z
[ "$GAME_STATUS" = 0 ] || fail "Z: exit status $GAME_STATUS"
! grep -q . "$GAME_ERR" || fail "messages with every asset present: $(cat "$GAME_ERR")"

echo "== sway: the close request"
start_wl_game
sleep 1
swaymsg "[pid=$GAME_PID] kill" >/dev/null
wait_game 5
[ "$GAME_STATUS" = 0 ] || fail "close: exit status $GAME_STATUS"

echo "PASS"
