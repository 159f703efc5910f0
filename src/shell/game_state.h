// The game's whole state and the numbers that shape it. WinMain owns one GameState for
// the run and hands its fields to the routines; nothing else keeps state.
#pragma once

#include "platform/platform.h"

constexpr int kHoles = 10;
constexpr int kSlots = 3;
constexpr int kImages = 9;
constexpr int kFullPower = 240;
constexpr int kLeadInFrames = 180;
constexpr int kEndFrames = 300;
constexpr int kRoundSeconds = 60;
constexpr int kLeftButton = 1;

// Play modes (nmal).
constexpr int kModeNormal = 0, kModeTokenPending = 1, kModeTokenFlying = 2, kModeRapidHit = 3;

// Slots of graph, in the order the files load.
enum ImageSlot { kBackground, kHoleSheet, kBannerSheet, kLegend, kHighlight, kGaugeFrame, kGaugeBar, kToken, kPointer };

struct GameState {
  int mx = 0, my = 0;        // pointer position
  int point = 0;             // score, may go negative
  int ami = -1;              // hole under the pointer, -1 for none
  int ki = 0;                // left-button hold counter
  int nmal = kModeNormal;    // play mode
  int pwar = 0;              // power gauge, pixels of bar
  int kx = 0, ky = 0;        // bonus token's top left
  int graph[kImages] = {};   // image handles
  int music[1] = {};         // sound handles: 0 the hit sound
  int td[kSlots] = {};       // pop-up slot timers
  int deme[kSlots] = {};     // hole of each pop-up slot
  int mint[3] = {};          // banner counter, frames left in the second, seconds left
  int ana[kHoles] = {};      // target kind in each hole, 0 empty
  int anax[kHoles] = {}, anay[kHoles] = {};  // top left of each hole's cell
  int std[kHoles] = {};      // per-hole timers of rapid-hit mode
  Color white = 0;
};
