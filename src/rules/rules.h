// The rules of play: free functions over the caller's state, one frame at a time.
#pragma once

// Pointer and targeting.
void SamplePointer(int* mx, int* my, int* ki);
void FindHoveredHole(const int* anax, const int* anay, int* ami, int* mx, int* my);

// Normal play: the pop-up slots and scoring.
void UpdatePopups(int* td, int* deme, int* ana, const int* mint);
void ScoreHit(int* point, int ami, int* ana, int* ki, int* pwar, const int* music);

// The power gauge, the bonus token and rapid-hit mode.
void ArmBonusToken(int pwar, int* nmal);
void UpdateBonusToken(int* nmal, int mx, int my, int* kx, int* ky);
void UpdateRapidHit(int* std, int* ana, int* point, int ami, int* ki, int* nmal, int* pwar, const int* music);
