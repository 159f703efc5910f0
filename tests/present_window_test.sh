#!/usr/bin/env bash
# Runs present_window (see present_window.cpp) from the project root, on a private display
# of $DISPLAY_KIND (display_lib.sh): with MIT-SHM, then, where the kind's X server takes
# options, once more without it (where SDL presents).
PROJECT_ROOT=$1 PRESENT_WINDOW=$2
source "$(dirname "$0")/display_lib.sh"
cd "$PROJECT_ROOT"
servers=(shared-memory no-shared-memory)
[ "${DISPLAY_KIND:-xvfb}" != xwayland ] || servers=(shared-memory)
for server in "${servers[@]}"; do
  if [ $server = no-shared-memory ]; then start_display "${DISPLAY_KIND:-xvfb}" "${NO_SHM[@]}"; else start_display; fi
  echo "$server X server:"
  SDL_AUDIODRIVER=dummy "$PRESENT_WINDOW"
done
