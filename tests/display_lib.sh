# The kinds of display the real-window tests and the benchmarks run on, each started
# privately: a display number of its own (-displayfd or the server's own choice, never a
# fixed one), and everything it started stops when the script ends. Source it instead of
# xvfb_lib.sh, whose helpers it brings.
#
# start_display [KIND [OPTION...]]: a fresh display of KIND (default $DISPLAY_KIND, else xvfb)
# becomes the game's: DISPLAY, and WAYLAND_DISPLAY with XDG_RUNTIME_DIR where it is a
# Wayland session. OPTIONs go to the X server where the kind takes them. SERVER_PIDS: the
# processes that draw that display (the X server; a compositor and its X server), whose CPU
# the benchmarks count. MOUSE_DISPLAY: in a Wayland session, the X display whose mouse the
# compositor follows (XTest's moves in XWayland itself are undone as soon as the
# compositor's pointer moves); else empty. A new kind is one more start_KIND function and
# its name in DISPLAY_KINDS.
#   xvfb      Xvfb, no refresh rate (tests/xvfb_lib.sh)
#   xorg      Xorg on the dummy video driver, one 60 Hz mode, Mesa's software GL
#   xwayland  a Wayland desktop session: Weston drawing with pixman and XWayland, the game
#             on XWayland with both WAYLAND_DISPLAY and DISPLAY set. Weston shows its screen
#             in a window of a private Xvfb, whose keyboard and mouse it takes: a session
#             without them (Weston's headless backend) makes XWayland 22.1 abort on a
#             pointer warp and lose the pointer.
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_lib.sh"

DISPLAY_KINDS=(xvfb xorg xwayland)

start_display() {
  local kind=${1:-${DISPLAY_KIND:-xvfb}}
  [ $# = 0 ] || shift
  [[ " ${DISPLAY_KINDS[*]} " == *" $kind "* ]] || fail "no display kind '$kind' (${DISPLAY_KINDS[*]})"
  export MOUSE_DISPLAY=
  "start_$kind" "$@"
  [ "$kind" != xvfb ] || SERVER_PIDS=("$XVFB_PID")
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
  # Weston's own screen, keyboard and mouse. The mouse rests in the middle, where a window
  # the size of the game's, however placed, is under it: XWayland shows X clients the
  # pointer only over the window under Weston's pointer.
  start_xvfb
  xdotool mousemove 512 384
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
