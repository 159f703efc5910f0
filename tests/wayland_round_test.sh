#!/usr/bin/env bash
# A whole round with no input on sway ends on its own with 0. Its length is printed, not
# judged: these machines are shared.
PROJECT_ROOT=$1 QUIBBET=$2
source "$(dirname "$0")/wayland_lib.sh"
start_sway
start=$(date +%s.%N)
start_wl_game
wait_game 120
end=$(date +%s.%N)
[ "$GAME_STATUS" = 0 ] || fail "exit status $GAME_STATUS"
echo "round length: $(awk "BEGIN {printf \"%.2f\", $end - $start}") s (180 + 3600 + 300 frames at 60 a second: 68 s)"
echo "PASS"
