#!/usr/bin/env bash
# The window's size under a window manager (openbox) on a private Xvfb: the window opens at
# the desktop's whole scale (Xft.dpi) as far as the screen allows, and a click on a
# target's scaled place scores it; F11 and Alt+Enter toggle fullscreen at the screen's size
# and back, also when the window manager answers late, the window takes other sizes, the
# field is shown in the largest 4:3 box with black bars (pixel-sharp at 2×), a paused game
# shows its frame again once uncovered and after a resize (through shared memory, and
# through SDL's window surface where the server has no MIT-SHM), and Z and the close box
# work in fullscreen.
PROJECT_ROOT=$1 QUIBBET=$2 XCLOSE=$3 PLAYBOT=$4
source "$(dirname "$0")/lib_display.sh"
screen_w=2000 screen_h=1600
# start_desktop [XVFB-ARGS]: a private Xvfb of screen_w x screen_h with openbox on it.
start_desktop() {
  start_xvfb -screen 0 "${screen_w}x${screen_h}x24" "$@"
  openbox >/dev/null 2>&1 &
  WM_PID=$!
  stop_on_exit "$WM_PID"
  wm_running() { [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id"* ]]; }
  wait_for 60 "openbox did not start" wm_running
}
start_desktop

# uncovered WHAT W H SHOT: another window (which takes no focus) covers part of the paused
# game's, W x H, and goes away: the game draws the uncovered part again, as SHOT shows it.
uncovered() {
  local cover
  xmessage -xrm '*input: false' -geometry 900x700+500+400 -buttons '' cover >/dev/null 2>&1 &
  cover=$!
  stop_on_exit "$cover"
  covered() { ! same_picture "$(window_shot "$GAME_WINDOW" "$2" "$3" 0 0)" "$4"; }
  wait_for 10 "$1: the other window does not cover the game's" covered "$@"
  kill "$cover"
  drawn_again() { same_picture "$(window_shot "$GAME_WINDOW" "$2" "$3" 0 0)" "$4"; }
  wait_for 10 "$1: the game did not draw its uncovered window again" drawn_again "$@"
}
# paused_resized WHAT FROM TO: the game, paused in a window of FROM times 800 x 600 (1 or
# 2), shows the same frame once the window is TO times, pixel-sharp at 2×.
paused_resized() {
  local waited=0 before
  focus_elsewhere
  while clock_moves $((800 * $2)) $((600 * $2)) 1; do
    waited=$((waited + 1)); [ "$waited" -lt 20 ] || fail "$1: the game did not stand still"
  done
  before=$(window_shot "$GAME_WINDOW" $((800 * $2)) $((600 * $2)) 0 0)
  uncovered "$1" $((800 * $2)) $((600 * $2)) "$before"
  xdotool windowmove --sync "$GAME_WINDOW" 0 0
  xdotool windowsize "$GAME_WINDOW" $((800 * $3)) $((600 * $3))
  wait_for 20 "$1: the window is not $((800 * $3)) x $((600 * $3))" size_is $((800 * $3))x$((600 * $3))
  same_scaled() {  # FROM TO, the window before in $before
    local after once twice
    after=$(window_shot "$GAME_WINDOW" $((800 * $2)) $((600 * $2)) 0 0)
    if [ "$1" = 1 ]; then once=$before twice=$after; else once=$after twice=$before; fi
    convert "$once" -sample 200% "$once.2x.png"
    same_picture "$once.2x.png" "$twice"
  }
  wait_for 10 "$1: the window at 2× is not its frame at 1× scaled" same_scaled "$2" "$3"
}
# start_active_game: the game, its window given the focus (whether a window manager gives a
# new window the focus is its own choice, and openbox's depends on what had it before).
start_active_game() {
  start_game
  focus_on "$GAME_WINDOW"
}
# desktop_scale DPI: the desktop's Xft.dpi from now on (none: "").
desktop_scale() {
  xrdb -remove
  [ -z "$1" ] || echo "Xft.dpi: $1" | xrdb -merge
}

echo "== Xft.dpi 192: the window opens at 2×, clicks on targets' places there score them"
desktop_scale 192
start_game
size_is 1600x1200 || fail "Xft.dpi 192: the window opened at $(xwininfo -id "$GAME_WINDOW" | awk '/Width:|Height:/ {printf "%s ", $2}')"
# Where the pointer is not mapped back, a click at 2× reaches the field at twice its place:
# only one hole's clicks can land on a target then (the bottom middle one), about once a
# round.
bot=$(mktemp)
(cd "$PROJECT_ROOT" && timeout 120 "$PLAYBOT" "$GAME_WINDOW" --art tool --scale 2 --hits 4 --timeout 90) >"$bot" \
  && [ "$(bot_value "$bot" hits)" -ge 4 ] || fail "at 2×: not 4 hits: $(tr '\n' ' ' <"$bot")"
paused_resized "opened at 2×" 2 1
quit_with_z 10 "Z at 2×"

echo "== Xft.dpi 288 on a screen too small for 3×: the largest whole multiple that fits, 2×"
desktop_scale 288
start_game
size_is 1600x1200 || fail "Xft.dpi 288: the window opened at $(xwininfo -id "$GAME_WINDOW" | awk '/Width:|Height:/ {printf "%s ", $2}')"
quit_with_z 10 "Z at 2×"
desktop_scale ""

echo "== F11 and Alt+Enter: fullscreen at the screen's size, and back"
start_active_game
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

echo "== a window manager slow to answer F11: the frame follows the size it gives at last"
# SDL waits a tenth of a second for the window manager's answer, then takes the new size as
# given; the window manager's own resize, when it comes, changes no size SDL knows of.
for size in "$screen_w $screen_h" "800 600"; do
  kill -STOP "$WM_PID"
  press F11
  sleep 0.5  # the window manager answers well after SDL has stopped waiting
  kill -CONT "$WM_PID"
  resized_to $size "F11 answered late"
done

echo "== resized to 1.5× and 2×"
xdotool windowmove --sync "$GAME_WINDOW" 0 0
xdotool windowsize "$GAME_WINDOW" 1200 900
resized_to 1200 900 "1.5×"
xdotool windowsize "$GAME_WINDOW" 1600 1200
resized_to 1600 1200 "2×"

echo "== paused at 2×, then at 1×: the same frame, pixel-sharp at 2×"
paused_resized "resized to 2×" 2 1
quit_with_z 10 "Z while paused"

echo "== Z in fullscreen"
start_active_game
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

echo "== SDL's window surface (no MIT-SHM): paused at 1×, then at 2×, the same frame"
start_desktop -extension MIT-SHM
start_active_game
play_begun "$GAME_WINDOW"
paused_resized "the window surface" 1 2
quit_with_z 10 "Z while paused"

echo "PASS"
