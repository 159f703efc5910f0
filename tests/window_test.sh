#!/usr/bin/env bash
# The game in a real window under a private X server: caption, client size, a frame on
# screen, and the ways a round ends.
PROJECT_ROOT=$1 QUIBBET=$2 XCLOSE=$3
source "$(dirname "$0")/lib_display.sh"
start_display

echo "== window, first frame, Z"
start_game
read -r width height < <(xwininfo -id "$GAME_WINDOW" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
[ "$width x $height" = "800 x 600" ] || fail "client area is $width x $height"
field_drawn "$GAME_WINDOW"
quit_with_z 5 Z
grep -q 'warning' "$GAME_ERR" && fail "warnings with every asset present: $(cat "$GAME_ERR")"

echo "== close box"
start_game
first_frame "$GAME_WINDOW"
"$XCLOSE" "$GAME_WINDOW"
wait_game 5
[ "$GAME_STATUS" = 0 ] || fail "close: exit status $GAME_STATUS"

echo "== no audio device: one warning, the game runs on"
start_game SDL_AUDIODRIVER=no-such-driver
first_frame "$GAME_WINDOW"
quit_with_z 5 "no audio"
[ "$(grep -c . "$GAME_ERR")" = 1 ] && grep -q 'warning: no sound' "$GAME_ERR" || fail "no audio: $(cat "$GAME_ERR")"

echo "== on X without a GPU or Wayland: nothing of GL or of Wayland loaded"
start_game WAYLAND_DISPLAY=/nonexistent/wayland-0
first_frame "$GAME_WINDOW"
loaded=$(mapped "$GAME_PID" "$GL_LIBRARIES|libwayland")
[ -z "$loaded" ] || fail "on X the game maps $loaded"
quit_with_z 5 "no GL"

echo "== no display"
status=0
err=$(cd "$PROJECT_ROOT" && env -u DISPLAY -u WAYLAND_DISPLAY "$QUIBBET" 2>&1 >/dev/null) || status=$?
[ "$status" = 255 ] || fail "no display: exit status $status"
[ "$(printf '%s\n' "$err" | grep -c .)" = 1 ] && [[ "$err" == "quibbet: cannot start: no display"* ]] || fail "no display: $err"

echo "PASS"
