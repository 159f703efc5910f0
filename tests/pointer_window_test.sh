#!/usr/bin/env bash
# Runs pointer_window (see pointer_window.cpp) on a private display of $DISPLAY_KIND
# (lib_display.sh), from the project root.
PROJECT_ROOT=$1 POINTER_WINDOW=$2
source "$(dirname "$0")/lib_display.sh"
cd "$PROJECT_ROOT"
start_display
SDL_AUDIODRIVER=dummy "$POINTER_WINDOW"
