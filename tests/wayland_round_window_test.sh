#!/usr/bin/env bash
# A whole round with no input on sway ends on its own with 0.
PROJECT_ROOT=$1 QUIBBET=$2
source "$(dirname "$0")/lib_wayland.sh"
start_sway
round_ends_alone start_wl_game
echo "PASS"
