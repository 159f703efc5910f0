# The kinds of display the real-window tests and the benchmarks run on, each started
# privately: a display number of its own (-displayfd or the server's own choice, never a
# fixed one), and everything it started stops when the script ends. Then the game's window
# on an X display: finding it, keys, screenshots and what they show. Brings lib_base.sh.
# bench/run.sh and bench/threads.sh source it (and bench/run.sh lib_wayland.sh) for the
# displays they measure on: a change here changes what the benchmarks measure.
#
# start_display [KIND [OPTION...]]: a fresh display of KIND (default $DISPLAY_KIND, else xvfb)
# becomes the game's: DISPLAY, and WAYLAND_DISPLAY with XDG_RUNTIME_DIR where it is a
# Wayland session. OPTIONs go to the X server where the kind takes them. SERVER_PIDS: the
# processes that draw that display (the X server; a compositor and its X server), whose CPU
# the benchmarks count. MOUSE_DISPLAY: in a Wayland session, the X display whose mouse the
# compositor follows (XTest's moves in XWayland itself are undone as soon as the
# compositor's pointer moves); else empty. A new kind is one more start_KIND function and
# its name in DISPLAY_KINDS.
#   xvfb      Xvfb, no refresh rate
#   xorg      Xorg on the dummy video driver, one 60 Hz mode, Mesa's software GL
#   xwayland  a Wayland desktop session: Weston drawing with pixman and XWayland, the game
#             on XWayland with both WAYLAND_DISPLAY and DISPLAY set. Weston shows its screen
#             in a window of a private Xvfb, whose keyboard and mouse it takes: a session
#             without them (Weston's headless backend) makes XWayland 22.1 abort on a
#             pointer warp and lose the pointer.
source "$(dirname "${BASH_SOURCE[0]}")/lib_base.sh"

DISPLAY_KINDS=(xvfb xorg xwayland)

start_display() {
  local kind=${1:-${DISPLAY_KIND:-xvfb}}
  [ $# = 0 ] || shift
  [[ " ${DISPLAY_KINDS[*]} " == *" $kind "* ]] || fail "no display kind '$kind' (${DISPLAY_KINDS[*]})"
  export MOUSE_DISPLAY=
  "start_$kind" "$@"
  [ "$kind" != xvfb ] || SERVER_PIDS=("$XVFB_PID")
}

# start_xvfb [OPTION...]: a fresh Xvfb becomes $DISPLAY, its process XVFB_PID; call it again
# for one more (each game on its own server has the keyboard focus to itself).
# NO_SHM: the option for a server without MIT-SHM, where the game presents SDL's way.
NO_SHM=(-extension MIT-SHM)
start_xvfb() {
  local fifo; fifo=$(mktemp -u); mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp "$@" 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  stop_on_exit "$XVFB_PID"
  read -r -t 10 display_number <"$fifo" || fail "Xvfb did not start"
  rm -f "$fifo"
  export DISPLAY=":$display_number"
}

start_xorg() {
  local dir; dir=$(mktemp -d)
  mkfifo "$dir/displayfd"
  # Its own VT is never taken (the machine's console is shared, not switched), nor its
  # configuration directory read.
  /usr/lib/xorg/Xorg -config "$(dirname "${BASH_SOURCE[0]}")/xorg-dummy.conf" -configdir "$dir" \
    -logfile "$dir/Xorg.log" -sharevts -novtswitch -noreset -nolisten tcp -displayfd 3 "$@" \
    3>"$dir/displayfd" >/dev/null 2>&1 &
  SERVER_PIDS=("$!")
  stop_on_exit "$!"
  local number
  read -r -t 30 number <"$dir/displayfd" || fail "Xorg did not start: $(grep -F '(EE)' "$dir/Xorg.log")"
  export DISPLAY=":$number"
}

start_xwayland() {
  [ $# = 0 ] || fail "XWayland started by Weston takes no options"
  # Weston's own screen, keyboard and mouse: its 1024 x 768 window at the top left of a
  # larger Xvfb, with room beside it for the mouse to leave it.
  start_xvfb -screen 0 1280x1024x24
  MOUSE_DISPLAY=$DISPLAY XWAYLAND_HOST_PID=$XVFB_PID
  local dir; dir=$(mktemp -d)  # private to us, as a session's runtime directory is
  XDG_RUNTIME_DIR=$dir weston --no-config --backend=x11-backend.so --use-pixman --width=1024 --height=768 \
    --idle-time=0 --socket=wayland-1 --xwayland --log="$dir/weston.log" >/dev/null 2>&1 &
  local weston=$!
  stop_on_exit "$weston"
  # Weston chooses a free X display number and says which once it listens there.
  local log=$dir/weston.log
  xwayland_listening() {
    kill -0 "$weston" 2>/dev/null || fail "Weston ended: $(cat "$log")"
    grep -q 'xserver listening on display' "$log" 2>/dev/null
  }
  wait_for 30 "Weston's XWayland did not listen (log: $log)" xwayland_listening
  # Weston takes its mouse's moves as differences from where it last saw the pointer, and
  # learns where the pointer is only when the pointer enters its window: out of it and
  # back, to the middle, where a window the size of the game's, however placed, is under
  # it (XWayland shows X clients the pointer only over the window under Weston's pointer).
  # Weston reads the enter before any later move.
  DISPLAY=$MOUSE_DISPLAY xdotool mousemove 1200 1000 mousemove 512 384
  export XDG_RUNTIME_DIR=$dir WAYLAND_DISPLAY=wayland-1
  export DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$log" | tail -1)
  # XWayland starts with its first client.
  timeout 30 xdpyinfo >/dev/null || fail "XWayland did not start: $(cat "$log")"
  local child xwayland=
  for child in $(cat /proc/"$weston"/task/*/children); do
    [ "$(cat /proc/"$child"/comm 2>/dev/null)" = Xwayland ] && xwayland=$child
  done
  [ -n "$xwayland" ] || fail "no Xwayland under Weston"
  SERVER_PIDS=("$weston" "$xwayland" "$XWAYLAND_HOST_PID")
}

# start_game [ENV=VALUE ...]: run_game (lib_base.sh), then waits for its window on $DISPLAY:
# GAME_WINDOW. WINDOW_TIMEOUT (seconds for the window to appear) changes that; WINDOW_NAME
# (a pattern for xdotool, default the game's caption) finds another program's window.
start_game() {
  run_game "$@"
  # SDL may replace its first window as it sets up drawing: take the one that stays.
  local found previous= tries=0
  while :; do
    found=$(timeout "${WINDOW_TIMEOUT:-10}" xdotool search --sync --name "${WINDOW_NAME:-^Quibbet$}" 2>/dev/null | tail -1) || found=
    # (Matched in bash, not by a pipe into an early-exiting grep: under pipefail xwininfo could
    # die of SIGPIPE once grep had found it.)
    [ -n "$found" ] && [[ $(xwininfo -id "$found" 2>/dev/null) == *IsViewable* ]] && [ "$found" = "$previous" ] && break
    previous=$found tries=$((tries + 1))
    [ "$tries" -lt 50 ] || fail "no window captioned Quibbet that stays"
    sleep 0.2
  done
  GAME_WINDOW=$found
}

# start_game_recording FILE [ENV=VALUE ...]: start_game with its sound written to FILE.
start_game_recording() {
  local file=$1; shift
  start_game SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$file" "$@"
}

# focus_on WINDOW: the window takes the keyboard focus; waits until the X server says it
# has it. (xdotool's own --sync gives up without a word.)
focus_on() {
  xdotool windowfocus "$1"
  has_focus() { [ "$(xdotool getwindowfocus -f)" = "$1" ]; }
  wait_for 10 "window $1 did not take the focus" has_focus "$1"
}

# hold_z: holds Z in the game's window. In a Wayland session the compositor gives the focus
# (a client that takes it loses it again): there the window keeps the focus it has.
hold_z() {
  [ -n "${WAYLAND_DISPLAY:-}" ] || focus_on "$GAME_WINDOW"
  xdotool keydown --window "$GAME_WINDOW" z
}

# quit_with_z SECONDS WHAT: holds Z until the game ends, within SECONDS, with status 0.
quit_with_z() {
  hold_z
  wait_game "$1"
  xdotool keyup z
  [ "$GAME_STATUS" = 0 ] || fail "$2: exit status $GAME_STATUS"
}

# window_shot WINDOW W H X Y: that part of the window, as a new PNG file; prints its name.
window_shot() {
  local out; out=$(mktemp --suffix=.png)
  import -window "$1" -crop "$2x$3+$4+$5" +repage "$out"
  echo "$out"
}

# bot_value REPORT KEY: a figure of playbot's report (tests/tools/playbot.cpp).
bot_value() { awk -v key="$2" '$1 == key {print $2}' "$1"; }

# clock_runs WINDOW [TRIES]: the HUD's time text changes within half a second, in one of
# TRIES (default 1) looks; more looks ride out a busy machine.
clock_runs() {
  local a b try
  for ((try = 0; try < ${2:-1}; try++)); do
    a=$(window_shot "$1" 220 20 580 5); sleep 0.5; b=$(window_shot "$1" 220 20 580 5)
    same_picture "$a" "$b" || return 0
  done
  return 1
}

# first_frame WINDOW: waits until the game has drawn its first frame (the HUD's text).
first_frame() {
  local waited=0
  until [ "$(convert "$(window_shot "$1" 220 20 580 5)" -format '%k' info:)" -gt 1 ]; do
    waited=$((waited + 1)); [ "$waited" -lt 100 ] || fail "no frame drawn"
    sleep 0.1
  done
}

# field_drawn WINDOW: waits until the window shows the field (far more than a few colours).
field_drawn() {
  local waited=0 colours
  until colours=$(convert "$(window_shot "$1" 800 600 0 0)" -format '%k' info:) && [ "$colours" -gt 1000 ]; do
    waited=$((waited + 1)); [ "$waited" -lt 100 ] || fail "the window shows only $colours colours"
    sleep 0.1
  done
}

# play_begun WINDOW: waits until the round's clock runs (the lead-in is over).
play_begun() {
  first_frame "$1"
  local waited=0
  until clock_runs "$1"; do
    waited=$((waited + 1)); [ "$waited" -lt 60 ] || fail "play never began"
  done
}

# standing_still WINDOW: waits until the HUD's clock stands still (the game has paused).
standing_still() {
  local waited=0
  while clock_runs "$1"; do
    waited=$((waited + 1)); [ "$waited" -lt 20 ] || fail "the game did not stand still"
  done
}

# The game's window at other sizes (GAME_WINDOW), as sizing_window_test and wine_window_test
# check it.
# size_is WxH: the window's client area is that size now.
size_is() { [ "$(xwininfo -id "$GAME_WINDOW" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')" = "$1" ]; }
# box W H: where the field goes in a window of W x H: X Y WIDTH HEIGHT.
box() {
  local w=$1 h=$2 bw bh
  if ((w * 600 <= h * 800)); then bw=$w bh=$((w * 600 / 800)); else bh=$h bw=$((h * 800 / 600)); fi
  echo $(((w - bw) / 2)) $(((h - bh) / 2)) "$bw" "$bh"
}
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
# black FILE: every pixel of the picture is black.
black() { [ "$(convert "$1" -format '%[fx:maxima]' info:)" = 0 ]; }
# resized_to W H WHAT: the window becomes W x H and the game's frames go on in its box.
# (The game stands still while its window is not the active one: leaving fullscreen may
# leave the focus elsewhere for a moment, which is the window manager's business, not ours.)
resized_to() {
  wait_for 20 "$3: the window is not $1 x $2" size_is "$1x$2"
  focus_on "$GAME_WINDOW"
  clock_moves "$1" "$2" 20 || fail "$3: no frames shown at $1 x $2"
}
# press KEY: the key pressed in the game's window, focused.
press() {
  focus_on "$GAME_WINDOW"
  xdotool key --window "$GAME_WINDOW" "$1"
}

# focus_elsewhere: a new small window (xmessage) in the screen's bottom right corner, clear
# of the game's, takes the keyboard focus, so that the game's window is no longer the active
# one. OTHER_PIDS holds the xmessage processes, which stop when the script ends. (Each has a
# title of its own: one made earlier may still be there, and a window manager gives the
# focus to the new one as it comes.)
focus_elsewhere() {
  local title="elsewhere ${#OTHER_PIDS[@]}" id
  xmessage -title "$title" -geometry -0-0 -buttons '' elsewhere >/dev/null 2>&1 &
  OTHER_PIDS+=("$!")
  stop_on_exit "$!"
  id=$(timeout 10 xdotool search --sync --onlyvisible --name "^$title\$" 2>/dev/null | tail -1) || id=
  [ -n "$id" ] || fail "no window titled $title"
  focus_on "$id"
}
OTHER_PIDS=()
