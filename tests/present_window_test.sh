#!/usr/bin/env bash
# Runs present_window (see present_window.cpp) in a private X server, from the project root.
PROJECT_ROOT=$1 PRESENT_WINDOW=$2
source "$(dirname "$0")/xvfb_lib.sh"
start_xvfb
cd "$PROJECT_ROOT"
SDL_AUDIODRIVER=dummy "$PRESENT_WINDOW"
