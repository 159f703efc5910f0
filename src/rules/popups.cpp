/*
 * Runs the targets of normal play through ana, which both routines change. The clock sets how many
 * slots are in use and how long a target stays. A hit empties the hole but leaves the slot's timer
 * alone, so that slot runs out its stay before it picks again.
 */
#include <cstdlib>

#include "platform/platform.h"
#include "rules/rules.h"
#include "shell/game_state.h"

namespace {

const DifficultyStep& Difficulty(int elapsedSeconds) {
  const DifficultyStep* reached = &kDifficulty[0];
  // Rows must ascend by fromSecond, as the last one reached wins: 30 gives {28, 2, 60}.
  for (const DifficultyStep& step : kDifficulty)
    if (elapsedSeconds >= step.fromSecond) reached = &step;
  return *reached;
}

bool AllHolesOccupied(const int* ana) {
  for (int i = 0; i < kHoles; ++i)
    if (ana[i] == kEmpty) return false;
  return true;
}

}  // namespace

void UpdatePopups(int* td, int* deme, int* ana, const int* mint) {
  const DifficultyStep& now = Difficulty(kRoundSeconds - mint[2]);
  for (int s = 0; s < now.slots; ++s) {
    if (td[s] == 0) {
      // Targets left standing by an interrupted rapid-hit mode can fill every hole; the
      // slot then waits for a free one instead of searching for ever.
      if (AllHolesOccupied(ana)) continue;
      do deme[s] = rand() % kHoles;
      while (ana[deme[s]] != kEmpty);
      ana[deme[s]] = rand() % (kKinds - 1) + 1;
      td[s] = 1;
    } else if (td[s] < now.stay || td[s] < 0) {
      ++td[s];
    } else {
      ana[deme[s]] = kEmpty;
      // With a stay of 90, an unhit target shows for 90 frames, then the slot rests for 11.
      td[s] = -10;
    }
  }
}

void ScoreHit(int* point, int ami, int* ana, int* ki, int* pwar, const int* music) {
  bool held = GetMouseButtons() & kLeftButton;
  for (int i = 0; i < kHoles; ++i) {
    if (i == ami && ana[i] != kEmpty && held && *ki == 0) {
      ++*ki;
      *point += kTargetKinds[ana[i]].points;
      *pwar += kTargetKinds[ana[i]].power;
      ana[i] = kEmpty;
      PlaySound(music[kHitSound]);
    }
  }
  // A press that misses counts too, so a held button moved onto a target scores nothing.
  if (held) ++*ki;
  else *ki = 0;
  if (*pwar > kFullPower) *pwar = kFullPower;
}
