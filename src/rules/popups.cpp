#include <cstdlib>

#include "platform/platform.h"
#include "rules/rules.h"
#include "shell/game_state.h"

namespace {

// Slots in use and how long a target stays (frames), by whole seconds elapsed since the
// start of play, however long the round is.
void Difficulty(int elapsed, int* slots, int* stay) {
  if (elapsed < 8) *slots = 1, *stay = 90;
  else if (elapsed < 16) *slots = 1, *stay = 75;
  else if (elapsed < 28) *slots = 2, *stay = 75;
  else if (elapsed < 40) *slots = 2, *stay = 60;
  else if (elapsed < 50) *slots = 3, *stay = 60;
  else *slots = 3, *stay = 50;
}

bool AllHolesOccupied(const int* ana) {
  for (int i = 0; i < kHoles; ++i)
    if (ana[i] == 0) return false;
  return true;
}

}  // namespace

void UpdatePopups(int* td, int* deme, int* ana, const int* mint) {
  int slots = 0, stay = 0;
  Difficulty(kRoundSeconds - mint[2], &slots, &stay);
  for (int s = 0; s < slots; ++s) {
    if (td[s] == 0) {
      // Targets left standing by an interrupted rapid-hit mode can fill every hole; the
      // slot then waits for a free one instead of searching for ever.
      if (AllHolesOccupied(ana)) continue;
      do deme[s] = rand() % kHoles;
      while (ana[deme[s]] != 0);
      ana[deme[s]] = rand() % (kKinds - 1) + 1;
      td[s] = 1;
    } else if (td[s] < stay || td[s] < 0) {
      ++td[s];
    } else {
      ana[deme[s]] = 0;
      td[s] = -10;
    }
  }
}

void ScoreHit(int* point, int ami, int* ana, int* ki, int* pwar, const int* music) {
  bool held = GetMouseButtons() & kLeftButton;
  for (int i = 0; i < kHoles; ++i) {
    if (i == ami && ana[i] != 0 && held && *ki == 0) {
      ++*ki;
      *point += kKindInfo[ana[i]].points;
      *pwar += kKindInfo[ana[i]].power;
      ana[i] = 0;
      PlaySound(music[kHitSound]);
    }
  }
  if (held) ++*ki;
  else *ki = 0;
  if (*pwar > kFullPower) *pwar = kFullPower;
}
