#include "shell/clock.h"

#include "shell/game_state.h"

void TickClock(int* mint) {
  if (--mint[1] < 0) {
    --mint[2];
    mint[1] = kFramesPerSecond - 1;
  }
  // The banner counter runs on from the lead-in through the start banner, then rests.
  if (mint[0] > 0 && mint[0] != kBannerCounterEnd) ++mint[0];
  else if (mint[0] == kBannerCounterEnd) mint[0] = 0;
}
