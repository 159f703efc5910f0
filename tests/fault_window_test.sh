#!/usr/bin/env bash
# Real windows ended in every phase by the close box, SIGTERM and SIGINT, each with exit 0
# at once; on the way the button is held from one phase into the next, clicked faster than
# a frame, and dragged out across the window's edges. Each game has an X server of its own
# (with no window manager, one game's window would take the focus from another and pause
# it), so that three of them can reach the end phase together.
PROJECT_ROOT=$1 QUIBBET=$2 XCLOSE=$3 XWATCH=$4
source "$(dirname "$0")/lib_display.sh"

METHODS=(close TERM INT)
declare -A PID WINDOW ERR SERVER

# launch NAME: starts a game on a new server; `on NAME` makes that server $DISPLAY again.
launch() {
  start_xvfb
  start_game
  PID[$1]=$GAME_PID WINDOW[$1]=$GAME_WINDOW ERR[$1]=$GAME_ERR SERVER[$1]=$DISPLAY
}
on() { export DISPLAY=${SERVER[$1]}; }

# end_by NAME METHOD: closes, terminates or interrupts the game.
end_by() {
  on "$1"
  case $2 in
    close) "$XCLOSE" "${WINDOW[$1]}" ;;
    *) kill "-$2" "${PID[$1]}" ;;
  esac
}

# ended NAME METHOD: the game ended at once, with 0 and nothing on stderr.
ended() {
  GAME_PID=${PID[$1]}
  wait_game 5
  [ "$GAME_STATUS" = 0 ] || fail "$1 ended by $2: exit status $GAME_STATUS"
  [ ! -s "${ERR[$1]}" ] || fail "$1 ended by $2: $(cat "${ERR[$1]}")"
  echo "$1: $2 -> exit 0"
}

# shot NAME W H X Y, clock_runs_in NAME [TRIES], drawn NAME: as in lib_display.sh, for that game.
shot() { on "$1"; window_shot "${WINDOW[$1]}" "${@:2}"; }
clock_runs_in() { on "$1"; clock_runs "${WINDOW[$1]}" "${@:2}"; }
drawn() { on "$1"; first_frame "${WINDOW[$1]}"; }

# banner ROW: that row of the banner sheet, as a PPM file for xwatch; prints its name.
BANNER_SHEET=$PROJECT_ROOT/tool/$(cmake -DSLOT=kBannerSheet -P "$PROJECT_ROOT/cmake/AssetFiles.cmake")
banner() {
  local out; out=$(mktemp --suffix=.ppm)
  convert "$BANNER_SHEET" -crop "640x200+0+$1" +repage "$out"
  echo "$out"
}
COUNT_DOWN=("$(banner 0)" "$(banner 200)" "$(banner 400)")
# The end banner's middle band, which is opaque: a smaller picture to look for often.
END_BANNER=$(banner 800)
convert "$END_BANNER" -crop 640x40+0+80 +repage "$END_BANNER"
# lead_in_shows NAME: one of the lead-in's count-down banners shows now.
lead_in_shows() {
  local picture
  for picture in "${COUNT_DOWN[@]}"; do (on "$1"; "$XWATCH" "${WINDOW[$1]}" "$picture" 80 0 0) && return 0; done
  return 1
}

# Three games head for the end phase while the others run their shorter course beside them.
# The first has the button pressed as soon as its play begins, held into its end phase:
# the courses beside it may well last longer than its round.
for i in 0 1 2; do launch "end-${METHODS[$i]}"; done
ROUND_START=$(date +%s)
drawn end-close
waited=0
until clock_runs_in end-close; do
  waited=$((waited + 1)); [ "$waited" -lt 40 ] || fail "end-close: play never began"
done
on end-close
xdotool mousemove 512 384 mousedown 1
# Each is ended as soon as its end banner shows (the end phase lasts five seconds), by a
# watcher of its own that starts now: the courses beside them may outlast their rounds.
declare -A WATCH
for i in 0 1 2; do
  name="end-${METHODS[$i]}"
  (on "$name"
   "$XWATCH" "${WINDOW[$name]}" "$END_BANNER" 80 280 200 || exit
   end_by "$name" "${METHODS[$i]}"
   echo "$name: the end banner after $(($(date +%s) - ROUND_START)) s") &
  WATCH[$name]=$!
done

echo "== lead-in"
for method in "${METHODS[@]}"; do
  launch lead-in
  drawn lead-in  # the lead-in lasts three seconds from here
  # Two looks at the clock; if the lead-in still shows after them, they must match.
  before=$(shot lead-in 220 20 580 5); sleep 0.1; after=$(shot lead-in 220 20 580 5)
  if lead_in_shows lead-in; then
    same_picture "$before" "$after" || fail "the clock runs in the lead-in"
  else
    echo "lead-in: over before the second look at the clock (a busy machine): not checked"
  fi
  end_by lead-in "$method"
  ended lead-in "$method"
done

echo "== play, with the button held from the lead-in, fast clicks and the pointer leaving"
for method in "${METHODS[@]}"; do
  launch play
  xdotool mousemove 512 384 mousedown 1  # over the game, in the lead-in
  waited=0
  until clock_runs_in play; do
    waited=$((waited + 1)); [ "$waited" -lt 40 ] || fail "play never began"
  done
  on play
  xdotool mouseup 1
  xdotool click --repeat 40 --delay 1 1  # far quicker than a frame
  xdotool mousedown 1
  # The window's client area lies at (112, 84)-(912, 684) on the 1024 x 768 screen.
  for point in "0 384" "512 0" "1023 384" "512 767" "512 384" "1000 700"; do
    xdotool mousemove $point; sleep 0.05
  done
  xdotool mouseup 1  # let go outside the window
  kill -0 "${PID[play]}" 2>/dev/null || fail "the game stopped under the pointer's abuse"
  clock_runs_in play 6 || fail "the clock stopped under the pointer's abuse"
  end_by play "$method"
  ended play "$method"
done

echo "== end, with the button held from play into the end phase"
for i in 0 1 2; do
  name="end-${METHODS[$i]}"
  status=0
  wait "${WATCH[$name]}" || status=$?
  [ "$status" = 0 ] || fail "$name: no end banner seen before the game ended (xwatch: $status)"
  ended "$name" "${METHODS[$i]}"
done
echo "PASS"
