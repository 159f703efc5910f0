#!/usr/bin/env bash
# Runs pointer_window (see pointer_window.cpp) on a private display of $DISPLAY_KIND
# (display_lib.sh), from the project root.
PROJECT_ROOT=$1 POINTER_WINDOW=$2
source "$(dirname "$0")/display_lib.sh"
cd "$PROJECT_ROOT"
start_display
SDL_AUDIODRIVER=dummy "$POINTER_WINDOW"
