#!/usr/bin/env bash
# The game on Wayland: on sway with an X display beside it, its window on X (as in a
# session with XWayland); on sway alone its window, a frame on screen, Z, the close
# request, no GL or X library loaded, the pointer as the game reads it and the frames it
# shows (wayland_probe.cpp), and sway dying mid-round (one line, a status that is not 0);
# on Weston's headless backend, which has no seat and where SDL 2.26 cannot start, one
# line and exit status 255.
PROJECT_ROOT=$1 QUIBBET=$2 WLINPUT=$3 PROBE=$4
source "$(dirname "$0")/lib_wayland.sh"

echo "== Weston without a seat: one line, exit 255"
start_weston
status=0
err=$(cd "$PROJECT_ROOT" && SDL_AUDIODRIVER=dummy "$QUIBBET" 2>&1 >/dev/null) || status=$?
[ "$status" = 255 ] || fail "Weston: exit status $status ($(kill -l "$status" 2>/dev/null || true)): $err"
[ "$(printf '%s\n' "$err" | grep -c .)" = 1 ] && [[ "$err" == "quibbet: cannot start: "* ]] || fail "Weston: $err"
echo "$err"

start_sway
start_input
start_x_beside
echo "== sway, with an X display too: the window on X"
DISPLAY=$X_BESIDE start_game
[ -z "$(sway_window Quibbet)" ] || fail "with X beside it, the window is on Wayland"
kill "$GAME_PID"
wait_game 5

echo "== sway alone: the window on Wayland, first frame, Z"
start_wl_game
read -r x y width height <<<"$GAME_RECT"
[ "$width x $height" = "800 x 600" ] || fail "the window is $width x $height"
wl_field_drawn
# It draws in shared memory: nothing of GL, EGL or Mesa's software rasterizer is loaded, nor
# anything of X.
loaded=$(mapped "$GAME_PID" "$GL_LIBRARIES|libX11|libxcb")
[ -z "$loaded" ] || fail "on Wayland the game maps $loaded"
input keydown z
wait_game 5
input keyup z
[ "$GAME_STATUS" = 0 ] || fail "Z: exit status $GAME_STATUS"
! grep -q . "$GAME_ERR" || fail "messages with every asset present: $(cat "$GAME_ERR")"

echo "== sway: the close request"
start_wl_game
wl_field_drawn
swaymsg "[pid=$GAME_PID] kill" >/dev/null
wait_game 5
[ "$GAME_STATUS" = 0 ] || fail "close: exit status $GAME_STATUS"

start_probe
read -r x y width height <<<"$GAME_RECT"

echo "== sway: the pointer as the game reads it"
# Each step: where the pointer goes (relative to the window; "press" and "release" hold
# it still), then what the game must read. Outside the window the compositor tells it
# nothing unless a button is held: it keeps the last position it had.
steps=(
  "into the window|move 100 120|100 120 0"
  "within it|move 400 300|400 300 0"
  "left button pressed|press|400 300 1"
  "dragged out, held|move -40 100|-40 100 1"
  "released outside|release|-40 100 0"
  "on outside|move 850 300|-40 100 0"
  "back in|move 500 400|500 400 0"
)
for step in "${steps[@]}"; do
  IFS='|' read -r what act want <<<"$step"
  if [[ "$act" == move* ]]; then
    read -r _ dx dy <<<"$act"
    input move $((x + dx)) $((y + dy))
  else
    input "$act"
  fi
  probe expect "$want"
  [ "$ANSWER" = ok ] || fail "pointer, $what: the game $ANSWER, not $want"
done

echo "== sway: each frame shown equals the frame drawn whole"
input move 0 0  # sway draws the pointer into what grim takes
for f in 0 13 26 117 182 208 259; do
  probe frame "$f"
  [[ "$ANSWER" == /* ]] || fail "frame $f: $ANSWER"
  tries=0
  until cmp -s "$ANSWER" "$(wl_shot $GAME_RECT)"; do
    tries=$((tries + 1))
    [ "$tries" -lt 20 ] || fail "frame $f: the window differs from the frame drawn whole in \
$(compare -metric AE "$ANSWER" "$(wl_shot $GAME_RECT)" null: 2>&1) pixels"
    sleep 0.1
  done
  rm -f "$ANSWER"
done
exec {PROBE_IN}>&-
wait_game 10
[ "$GAME_STATUS" = 0 ] || fail "the probe ended with $GAME_STATUS"

echo "== sway dies mid-round: one line, a status that is not 0"
GAME_TITLE=Quibbet start_wl_game
kill "$COMPOSITOR_PID"
wait_game 10
[ "$GAME_STATUS" != 0 ] || fail "the game ended with 0 without its compositor"
[ "$(grep -c . "$GAME_ERR")" = 1 ] && grep -q '^quibbet: ' "$GAME_ERR" || fail "not one line of ours: $(cat "$GAME_ERR")"
echo "sway gone -> exit $GAME_STATUS: $(cat "$GAME_ERR")"

echo "PASS"
