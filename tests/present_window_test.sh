#!/usr/bin/env bash
# Runs present_window (see present_window.cpp) from the project root, in a private X server
# with MIT-SHM (the game's own present), then in one without (SDL's).
PROJECT_ROOT=$1 PRESENT_WINDOW=$2
source "$(dirname "$0")/xvfb_lib.sh"
cd "$PROJECT_ROOT"
for server in shared-memory no-shared-memory; do
  if [ $server = no-shared-memory ]; then start_xvfb "${NO_SHM[@]}"; else start_xvfb; fi
  echo "$server X server:"
  SDL_AUDIODRIVER=dummy "$PRESENT_WINDOW"
done
