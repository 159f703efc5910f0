#!/usr/bin/env bash
# The window's size on sway alone: F11 and Alt+Enter toggle fullscreen at the output's size
# and back, the window takes other sizes (swaymsg), the field is shown in the largest 4:3 box
# with black bars, pixel-sharp at whole scales and smoothed at others, on an output of scale
# 1 and of scale 2 (HiDPI: the window's units are two pixels each); the pointer is mapped
# back into the field; Z and the close request work in fullscreen.
PROJECT_ROOT=$1 QUIBBET=$2 WLINPUT=$3 PROBE=$4
source "$(dirname "$0")/lib_wayland.sh"
out_w=2000 out_h=1600
start_sway "${out_w}x$out_h"
start_input
input move $((out_w - 1)) $((out_h - 1))  # sway draws the pointer into what grim takes: out of the way

# sized_to W H WHAT: sway shows the window at W x H (GAME_RECT).
sized_to() {
  WANT_SIZE="$1 $2"
  wait_for 20 "$3: the window is not $1 x $2" eval \
    'GAME_RECT=$(sway_window "${GAME_TITLE:-Quibbet}"); [ "${GAME_RECT#* * }" = "$WANT_SIZE" ]'
}
# cornered W H WHAT: sway shows the window at W x H in the output's top left corner.
cornered() {
  WANT_RECT="0 0 $1 $2"
  wait_for 20 "$3: the window is not $1 x $2 at 0,0" eval \
    'GAME_RECT=$(sway_window "$GAME_TITLE"); [ "$GAME_RECT" = "$WANT_RECT" ]'
}
# frames_go_on WHAT: the HUD's clock, where the box puts it in the window, changes.
frames_go_on() {
  local x y w h bx by bw bh a b try
  read -r x y w h <<<"$GAME_RECT"
  read -r bx by bw bh < <(box "$w" "$h")
  local clock=("$((x + bx + 580 * bw / 800))" "$((y + by + 5 * bh / 600))" "$((220 * bw / 800))" "$((20 * bh / 600))")
  for ((try = 0; try < 20; try++)); do
    a=$(wl_shot "${clock[@]}")
    sleep 0.5
    b=$(wl_shot "${clock[@]}")
    cmp -s "$a" "$b" || return 0
  done
  fail "$1: no frames shown at $w x $h"
}
key() { local k; for k; do input keydown "$k"; done; for k; do input keyup "$k"; done; }

echo "== F11 and Alt+Enter: fullscreen at the output's size, and back"
start_wl_game
frames_go_on "the window"
read -r bx by bw bh < <(box "$out_w" "$out_h")
for keys in f11 "alt enter"; do
  key $keys
  sized_to "$out_w" "$out_h" "$keys"
  wait_for 20 "$keys: the field's bar above it is not black" eval 'black "$(wl_shot 0 0 "$out_w" "$by")"'
  frames_go_on "$keys"
  key $keys
  sized_to 800 600 "$keys again"
  frames_go_on "$keys again"
done

echo "== resized to 1.5× and 2×"
for size in "1200 900" "1600 1200"; do
  swaymsg "[pid=$GAME_PID] resize set $size" >/dev/null
  sized_to $size "resized to $size"
  frames_go_on "resized to $size"
done

echo "== Z in fullscreen"
key f11
wait_for 20 "f11: the field's bar above it is not black" eval 'black "$(wl_shot 0 0 "$out_w" "$by")"'
input keydown z
wait_game 5
input keyup z
[ "$GAME_STATUS" = 0 ] || fail "Z in fullscreen: exit status $GAME_STATUS"

echo "== the close request in fullscreen"
start_wl_game
key f11
wait_for 20 "f11: the field's bar above it is not black" eval 'black "$(wl_shot 0 0 "$out_w" "$by")"'
swaymsg "[pid=$GAME_PID] kill" >/dev/null
wait_game 5
[ "$GAME_STATUS" = 0 ] || fail "close in fullscreen: exit status $GAME_STATUS"

# Each case: the output's scale, the window's size in its units, then how the window's
# pixels must show the frame: "sharp" (each pixel a square), or "smooth" (bilinear, to within
# a rounding: ImageMagick's own).
cases=(
  "1|1600 1200|sharp"
  "1|1600 900|smooth"
  "2|800 600|sharp"
  "2|500 375|smooth"
)
start_probe
f=0
for c in "${cases[@]}"; do
  IFS='|' read -r scale size how <<<"$c"
  echo "== output scale $scale, the window at $size: the frame $how"
  swaymsg "output * scale $scale" >/dev/null
  swaymsg "[pid=$GAME_PID] resize set $size, move position 0 0" >/dev/null  # on the output, whatever its scale
  cornered $size "scale $scale"
  read -r x y w h <<<"$GAME_RECT"
  read -r bx by bw bh < <(box $((w * scale)) $((h * scale)))
  f=$((f + 13))
  probe frame "$f"
  [[ "$ANSWER" == /* ]] || fail "frame $f: $ANSWER"
  if [ "$how" = sharp ]; then
    convert "$ANSWER" -sample "${bw}x$bh!" "$ANSWER.want.ppm"
  else
    convert "$ANSWER" -filter triangle -resize "${bw}x$bh!" "$ANSWER.want.ppm"
  fi
  shows_frame() {
    local shot; shot=$(wl_shot "$x" "$y" "$w" "$h")
    [ "$(identify -format '%w %h' "$shot")" = "$((w * scale)) $((h * scale))" ] || return 1
    convert "$shot" -crop "${bw}x$bh+$bx+$by" +repage "$shot.box.ppm"
    if [ "$bx" -gt 0 ]; then
      convert "$shot" -crop "${bx}x$bh+0+0" +repage "$shot.bar.png"
      black "$shot.bar.png" || return 1
    fi
    if [ "$how" = sharp ]; then
      cmp -s <(convert "$shot.box.ppm" rgb:-) <(convert "$ANSWER.want.ppm" rgb:-)
    else
      [ "$(compare -metric AE -fuzz 1% "$shot.box.ppm" "$ANSWER.want.ppm" null: 2>&1)" = 0 ]
    fi
  }
  wait_for 20 "scale $scale, $size: the window does not show frame $f $how in its box \
($(compare -metric AE "$(wl_shot "$x" "$y" "$w" "$h")" "$ANSWER.want.ppm" null: 2>&1) pixels differ)" shows_frame
  rm -f "$ANSWER" "$ANSWER.want.ppm"
done

echo "== the pointer mapped into the field, and outside it from the bars"
swaymsg "output * scale 1" >/dev/null
swaymsg "[pid=$GAME_PID] resize set 1600 900, move position 0 0" >/dev/null
cornered 1600 900 "the pointer's window"
read -r x y w h <<<"$GAME_RECT"
for step in "350 450|100 300 0" "100 450|-67 300 0" "1450 0|833 0 0"; do
  IFS='|' read -r at want <<<"$step"
  read -r dx dy <<<"$at"
  input move $((x + dx)) $((y + dy))
  probe expect "$want"
  [ "$ANSWER" = ok ] || fail "pointer at $at of a 1600 x 900 window: the game $ANSWER, not $want"
done
exec {PROBE_IN}>&-
wait_game 10
[ "$GAME_STATUS" = 0 ] || fail "the probe ended with $GAME_STATUS"

echo "PASS"
