#!/usr/bin/env bash
# Runs present_window (see present_window.cpp) from the project root, on a private display
# of $DISPLAY_KIND (lib_display.sh): with MIT-SHM, then, where the kind's X server takes
# options, once more without it (where SDL presents).
PROJECT_ROOT=$1 PRESENT_WINDOW=$2
source "$(dirname "$0")/lib_display.sh"
cd "$PROJECT_ROOT"
kind=${DISPLAY_KIND:-xvfb} servers=(shared-memory no-shared-memory) options=()
# XWayland takes no options from us, and reads the game's requests while another client
# grabs it: the test cannot hold it.
[ "$kind" != xwayland ] || servers=(shared-memory) options=(--no-hold)
for server in "${servers[@]}"; do
  case $server in
    shared-memory) start_display "$kind" ;;
    no-shared-memory) start_display "$kind" "${NO_SHM[@]}" ;;
  esac
  echo "$server X server:"
  SDL_AUDIODRIVER=dummy "$PRESENT_WINDOW" "${options[@]}"
done
