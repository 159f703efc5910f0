#include "platform/platform.h"
#include "rules/rules.h"
#include "shell/game_state.h"

void SamplePointer(int* mx, int* my, int* ki) {
  GetPointerPosition(mx, my);
  if (GetMouseButtons() & kLeftButton) ++*ki;
  else *ki = 0;
}

void FindHoveredHole(const int* anax, const int* anay, int* ami, int* mx, int* my) {
  GetPointerPosition(mx, my);
  for (int i = 0; i < kHoles; ++i) {
    // The target box: the lower part of the cell, where a target stands; edges are outside.
    if (anax[i] + kHitLeft < *mx && *mx < anax[i] + kHitRight && anay[i] + kHitTop < *my &&
        *my < anay[i] + kHitBottom) {
      *ami = i;
      return;
    }
  }
  *ami = -1;
}
