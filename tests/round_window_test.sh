#!/usr/bin/env bash
# A whole round with no input in a real window ends on its own with 0. Its length is
# printed, not judged: these machines are shared.
PROJECT_ROOT=$1 QUIBBET=$2 XCLOSE=$3
source "$(dirname "$0")/lib_display.sh"
start_display
start=$(date +%s.%N)
start_game
wait_game $((ROUND_SECONDS + 52))
end=$(date +%s.%N)
[ "$GAME_STATUS" = 0 ] || fail "exit status $GAME_STATUS"
echo "round length: $(awk "BEGIN {printf \"%.2f\", $end - $start}") s ($ROUND_SECONDS s of frames at 60 a second)"
echo "PASS"
