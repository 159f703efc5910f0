#include <cstdlib>

#include "platform/platform.h"
#include "rules/rules.h"
#include "shell/game_state.h"

namespace {

// A kind drawn with the odds of rapid-hit mode: one number below the sum of the weights,
// counted off against each kind's weight in turn.
int RapidKind() {
  int d = rand() % kRapidWeights;
  int kind = kEmpty;
  while (d >= kTargetKinds[kind].rapidWeight) d -= kTargetKinds[kind++].rapidWeight;
  return kind;
}

}  // namespace

void ArmBonusToken(int pwar, int* nmal) {
  if (pwar >= kFullPower && *nmal != kModeTokenFlying) *nmal = kModeTokenPending;
}

void UpdateBonusToken(int* nmal, int mx, int my, int* kx, int* ky) {
  if (*nmal == kModeTokenPending) {
    *kx = 820;  // just beyond the right edge
    *ky = rand() % 520 + 40;
    *nmal = kModeTokenFlying;
    return;
  }
  if (*nmal != kModeTokenFlying) return;
  if (*kx <= -100) *nmal = kModeTokenPending;  // relaunched next frame at a new height
  // Holding the button is enough: sweeping a held button into the token catches it.
  if (*kx <= mx && mx < *kx + kTokenWidth && *ky < my && my < *ky + kTokenHeight && (GetMouseButtons() & kLeftButton))
    *nmal = kModeRapidHit;
  *kx -= 5;
}

void UpdateRapidHit(int* std, int* ana, int* point, int ami, int* ki, int* nmal, int* pwar, const int* music) {
  *pwar -= 2;
  if (*pwar < -5) {
    *nmal = kModeNormal;
    *pwar = 0;
  }
  bool held = GetMouseButtons() & kLeftButton;
  for (int i = 0; i < kHoles; ++i) {
    if (i == ami && ana[i] != kEmpty && held && *ki == 0) {
      ++*ki;
      const TargetKind& kind = kTargetKinds[ana[i]];
      *point += kind.rapidPoints;
      if (kind.refills) {
        *pwar = kFullPower;
      } else {
        *pwar = 0;
        *nmal = kModeNormal;
      }
      ana[i] = kEmpty;
      std[i] = -10;
      PlaySound(music[kHitSound]);
    }
  }
  if (held) ++*ki;
  else *ki = 0;
  for (int i = 0; i < kHoles; ++i) {
    int limit = rand() % 20 + 30;  // drawn afresh for every hole in every frame
    if (std[i] == 0) {
      ana[i] = RapidKind();
      ++std[i];
    } else if (std[i] < limit || std[i] < 0) {
      ++std[i];
    } else {
      ana[i] = kEmpty;
      std[i] = -10;
    }
  }
}
