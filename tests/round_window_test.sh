#!/usr/bin/env bash
# A whole round with no input in a real window ends on its own with 0.
PROJECT_ROOT=$1 QUIBBET=$2 XCLOSE=$3
source "$(dirname "$0")/lib_display.sh"
start_display
round_ends_alone start_game
echo "PASS"
