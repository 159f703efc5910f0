# Wayland sessions without X for the real-window tests and the benchmarks, each started
# privately (a runtime directory of its own, so two can run at once), stopped when the
# script ends. DISPLAY is unset: the game sees Wayland alone. Brings lib_display.sh (and
# lib_base.sh), for an X display beside the compositor and the game's window there.
#
# start_sway [MODE] sway on wlroots' headless backend (one output of MODE, default 1024x768;
#                  software drawing), as a plain user: sway refuses root, so as root it runs as
#                  nobody, in a runtime directory that user owns.
# start_weston     Weston's headless backend: no input devices, so no seat.
# Either sets XDG_RUNTIME_DIR and WAYLAND_DISPLAY, and COMPOSITOR_PID (whose CPU the
# benchmarks count); sway also SWAYSOCK.
source "$(dirname "${BASH_SOURCE[0]}")/lib_display.sh"
unset DISPLAY

# start_x_beside: an X server too (Xvfb), as a desktop session with XWayland has: its
# DISPLAY goes to X_BESIDE, for the programs given it.
start_x_beside() {
  start_xvfb
  X_BESIDE=$DISPLAY
  unset DISPLAY
}

# wl_socket_in DIR: the compositor's socket there, once there is one.
wl_socket_in() { local s; for s in "$1"/wayland-[0-9]*; do [ -S "$s" ] && { basename "$s"; return 0; }; done; return 1; }

start_sway() {
  local dir; dir=$(mktemp -d)
  on_exit rm -rf "$dir"
  # Windows float, as on a desktop that does not tile: each at the size it asks for.
  printf '%s\n' "output * mode ${1:-1024x768}" 'xwayland disable' 'default_border none' \
    'for_window [title=".*"] floating enable' >"$dir/config"
  local as_user=()
  if [ "$(id -u)" = 0 ]; then
    chown -R nobody:nogroup "$dir"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  fi
  "${as_user[@]}" env -i PATH="$PATH" HOME="$dir" XDG_RUNTIME_DIR="$dir" WLR_BACKENDS=headless \
    WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$dir/config" >"$dir/sway.log" 2>&1 &
  COMPOSITOR_PID=$!
  stop_on_exit "$COMPOSITOR_PID"
  sway_ready() {
    kill -0 "$COMPOSITOR_PID" 2>/dev/null || fail "sway ended: $(tail -5 "$dir/sway.log")"
    wl_socket_in "$dir" >/dev/null && compgen -G "$dir/sway-ipc.*.sock" >/dev/null
  }
  wait_for 30 "sway did not start (log: $dir/sway.log)" sway_ready
  export XDG_RUNTIME_DIR=$dir WAYLAND_DISPLAY=$(wl_socket_in "$dir")
  export SWAYSOCK=$(compgen -G "$dir/sway-ipc.*.sock")
}

start_weston() {
  local dir; dir=$(mktemp -d)
  on_exit rm -rf "$dir"
  XDG_RUNTIME_DIR=$dir weston --no-config --backend=headless-backend.so --use-pixman --width=1024 --height=768 \
    --idle-time=0 --log="$dir/weston.log" >/dev/null 2>&1 &
  COMPOSITOR_PID=$!
  stop_on_exit "$COMPOSITOR_PID"
  weston_ready() {
    kill -0 "$COMPOSITOR_PID" 2>/dev/null || fail "Weston ended: $(tail -5 "$dir/weston.log")"
    wl_socket_in "$dir" >/dev/null
  }
  wait_for 30 "Weston did not start (log: $dir/weston.log)" weston_ready
  export XDG_RUNTIME_DIR=$dir WAYLAND_DISPLAY=$(wl_socket_in "$dir")
}

# sway_window TITLE: "X Y W H" of the window of that title (in the output's units), if sway
# shows it; in fullscreen, the output's size, whatever the window draws.
sway_window() {
  swaymsg -t get_tree -r | python3 -c '
import json, sys
def walk(n):
    yield n
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        yield from walk(c)
for n in walk(json.load(sys.stdin)):
    if n.get("name") == sys.argv[1] and n.get("pid") and n.get("visible"):
        r, g = n["rect"], n["window_rect"]  # "geometry" is the size it first asked for
        print(r["x"] + g["x"], r["y"] + g["y"], g["width"], g["height"])
        break
' "$1"
}

# start_wl_game [ENV=VALUE ...]: the game (or GAME_TITLE's program) on sway, as run_game
# runs it (GAME_RUNNER too); waits until sway shows its window, whose place goes to
# GAME_RECT ("X Y W H").
start_wl_game() {
  run_game "$@"
  window_shown() {
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended: $(cat "$GAME_ERR")"
    GAME_RECT=$(sway_window "${GAME_TITLE:-Quibbet}")
    [ -n "$GAME_RECT" ]
  }
  wait_for 20 "sway shows no window titled ${GAME_TITLE:-Quibbet}" window_shown
}

# wl_shot X Y W H: that part of the output, as a new PPM file; prints its name.
wl_shot() {
  local out; out=$(mktemp --suffix=.ppm)
  grim -t ppm -g "$1,$2 ${3}x$4" "$out"
  echo "$out"
}

# wl_field_drawn: waits until the game's window (GAME_RECT) shows the field: far more than a
# few colours (the lead-in, past the black start).
wl_field_drawn() {
  local colours=0 tries=0
  until [ "$colours" -gt 1000 ]; do
    tries=$((tries + 1)); [ "$tries" -lt 100 ] || fail "the window shows only $colours colours"
    sleep 0.1
    colours=$(convert "$(wl_shot $GAME_RECT)" -format '%k' info:)
  done
}

# talk_to NAME COMMAND...: starts COMMAND in the background with its stdin and stdout on
# pipes, for a conversation a line at a time: NAME_IN is the fd to write to, NAME_OUT the
# one to read from, NAME_PID the process (stopped on exit).
talk_to() {
  local name=$1 dir in out; shift
  dir=$(mktemp -d)
  mkfifo "$dir/in" "$dir/out"
  "$@" <"$dir/in" >"$dir/out" &
  printf -v "${name}_PID" %s "$!"
  stop_on_exit "$!"
  exec {in}>"$dir/in" {out}<"$dir/out"
  printf -v "${name}_IN" %s "$in"
  printf -v "${name}_OUT" %s "$out"
  rm -rf "$dir"
}

# start_probe: wayland_probe (PROBE) on sway, from the project root, as the game
# (GAME_PID, GAME_TITLE, GAME_RECT), once sway draws its window where its tree puts it. Until
# then sway, whose tree has the new window's place before the window is placed, draws nothing
# there and tells the window where the pointer is as if it were at the output's top left.
# The probe's window is black until it presents a frame. probe COMMAND: one command to it,
# its answer in $ANSWER.
start_probe() {
  cd "$PROJECT_ROOT"
  talk_to PROBE env SDL_AUDIODRIVER=dummy "$PROBE"
  GAME_PID=$PROBE_PID GAME_TITLE="Quibbet probe" GAME_ERR=/dev/null
  wait_for 20 "sway shows no probe window" eval 'GAME_RECT=$(sway_window "$GAME_TITLE"); [ -n "$GAME_RECT" ]'
  wait_for 20 "sway does not draw the probe's window at $GAME_RECT" eval 'black "$(wl_shot $GAME_RECT)"'
}
probe() {
  echo "$*" >&"$PROBE_IN"
  read -r -t 20 ANSWER <&"$PROBE_OUT" || fail "the probe did not answer '$*'"
}

# start_input: a virtual mouse and keyboard (tools/wlinput, WLINPUT) on the seat, before any
# game starts. input COMMAND: sends one of its commands and waits until sway took it.
start_input() {
  talk_to INPUT "$WLINPUT"
  local answer
  read -r -t 10 answer <&"$INPUT_OUT" && [ "$answer" = ready ] || fail "no virtual mouse and keyboard"
}
input() {
  echo "$*" >&"$INPUT_IN"
  local answer
  read -r -t 10 answer <&"$INPUT_OUT" && [ "$answer" = ok ] || fail "the virtual input did not take '$*'"
}
