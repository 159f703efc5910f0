#!/usr/bin/env bash
# The window's size under a window manager (openbox) on a private Xvfb: F11 and Alt+Enter
# toggle fullscreen at the screen's size and back, the window takes other sizes, the field
# is shown in the largest 4:3 box with black bars (pixel-sharp at 2×), a paused game shows
# its frame again after a resize, and Z and the close box work in fullscreen.
PROJECT_ROOT=$1 QUIBBET=$2 XCLOSE=$3
source "$(dirname "$0")/display_lib.sh"
screen_w=2000 screen_h=1600
start_xvfb -screen 0 "${screen_w}x${screen_h}x24"
openbox >/dev/null 2>&1 &
stop_on_exit "$!"
wm_running() { [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id"* ]]; }
wait_for 10 "openbox did not start" wm_running

size_is() { [ "$(xwininfo -id "$GAME_WINDOW" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')" = "$1" ]; }
# clock_moves W H [TRIES]: the HUD's clock, where the box puts it in a window of W x H,
# changes within half a second in one of TRIES (default 10) looks.
clock_moves() {
  local bx by bw bh a b try
  read -r bx by bw bh < <(box "$1" "$2")
  for ((try = 0; try < ${3:-10}; try++)); do
    a=$(window_shot "$GAME_WINDOW" $((220 * bw / 800)) $((20 * bh / 600)) $((bx + 580 * bw / 800)) $((by + 5 * bh / 600)))
    sleep 0.5
    b=$(window_shot "$GAME_WINDOW" $((220 * bw / 800)) $((20 * bh / 600)) $((bx + 580 * bw / 800)) $((by + 5 * bh / 600)))
    same_picture "$a" "$b" || return 0
  done
  return 1
}
# resized_to W H WHAT: the window becomes W x H and the game's frames go on in its box.
# (The game stands still while its window is not the active one: leaving fullscreen may
# leave the focus elsewhere for a moment, which is the window manager's business, not ours.)
resized_to() {
  wait_for 20 "$3: the window is not $1 x $2" size_is "$1x$2"
  xdotool windowfocus --sync "$GAME_WINDOW" 2>/dev/null || xdotool windowfocus "$GAME_WINDOW"
  clock_moves "$1" "$2" 20 || fail "$3: no frames shown at $1 x $2"
}
press() {
  xdotool windowfocus --sync "$GAME_WINDOW" 2>/dev/null || xdotool windowfocus "$GAME_WINDOW"
  xdotool key --window "$GAME_WINDOW" "$1"
}

echo "== F11 and Alt+Enter: fullscreen at the screen's size, and back"
start_game
play_begun "$GAME_WINDOW"
for key in F11 alt+Return; do
  press "$key"
  resized_to "$screen_w" "$screen_h" "$key"
  read -r bx by bw bh < <(box "$screen_w" "$screen_h")
  black "$(window_shot "$GAME_WINDOW" "$screen_w" "$by" 0 0)" || fail "$key: the bar above the field is not black"
  black "$(window_shot "$GAME_WINDOW" "$screen_w" "$by" 0 $((by + bh)))" || fail "$key: the bar below the field is not black"
  press "$key"
  resized_to 800 600 "$key again"
done

echo "== resized to 1.5× and 2×"
xdotool windowmove --sync "$GAME_WINDOW" 0 0
xdotool windowsize "$GAME_WINDOW" 1200 900
resized_to 1200 900 "1.5×"
xdotool windowsize "$GAME_WINDOW" 1600 1200
resized_to 1600 1200 "2×"

echo "== paused at 2×, then at 1×: the same frame, pixel-sharp at 2×"
focus_elsewhere
waited=0
while clock_moves 1600 1200 1; do
  waited=$((waited + 1)); [ "$waited" -lt 20 ] || fail "the game did not stand still"
done
twice=$(window_shot "$GAME_WINDOW" 1600 1200 0 0)
xdotool windowsize "$GAME_WINDOW" 800 600
wait_for 20 "the window is not 800 x 600" size_is 800x600
once_scaled_is_twice() {
  local once; once=$(window_shot "$GAME_WINDOW" 800 600 0 0)
  convert "$once" -sample 200% "$once.2x.png"
  same_picture "$once.2x.png" "$twice"
}
wait_for 10 "the window at 2× is not its frame at 1× scaled" once_scaled_is_twice
quit_with_z 10 "Z while paused"

echo "== Z in fullscreen"
start_game
play_begun "$GAME_WINDOW"
press F11
resized_to "$screen_w" "$screen_h" "F11"
quit_with_z 10 "Z in fullscreen"

echo "== the close box in fullscreen"
start_game
first_frame "$GAME_WINDOW"
press F11
wait_for 20 "F11: the window is not $screen_w x $screen_h" size_is "${screen_w}x${screen_h}"
"$XCLOSE" "$GAME_WINDOW"
wait_game 5
[ "$GAME_STATUS" = 0 ] || fail "close in fullscreen: exit status $GAME_STATUS"

echo "PASS"
