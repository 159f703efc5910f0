// The game's whole state and the numbers that shape it. WinMain owns one GameState for
// the run and hands its fields to the routines; nothing else keeps state.
#pragma once

#include <iterator>

#include "platform/platform.h"
#include "shell/assets.h"

constexpr int kHoles = 10;
constexpr int kFullPower = 240;
constexpr int kLeftButton = 1;

// Time. Everything counts frames, kFramesPerSecond of them to a second (platform.h).
constexpr int kLeadInSeconds = 3;       // the count-down: one banner cell per second
constexpr int kStartBannerSeconds = 2;  // the start banner over the first seconds of play
constexpr int kRoundSeconds = 60;       // the clock's start
constexpr int kEndSeconds = 5;          // the end banner
constexpr int kLeadInFrames = kLeadInSeconds * kFramesPerSecond;
constexpr int kEndFrames = kEndSeconds * kFramesPerSecond;
// The banner counter (mint[0]) counts frames from the lead-in's first through the start
// banner's last; one more and it rests at 0.
constexpr int kBannerCounterEnd = kLeadInFrames + kStartBannerSeconds * kFramesPerSecond + 1;

// Play modes (nmal).
constexpr int kModeNormal = 0, kModeTokenPending = 1, kModeTokenFlying = 2, kModeRapidHit = 3;

// A hole's cell on the field, as big as a cell of the hole sheet: kCell x kCell. The cells'
// top left corners: rows of three, four and three holes, 184 pixels apart in a row.
constexpr int kCell = 138;
constexpr int HoleCellX(int hole) {
  return hole < 3 ? 147 + 184 * hole : hole < 7 ? 55 + 184 * (hole - 3) : 147 + 184 * (hole - 7);
}
constexpr int HoleCellY(int hole) { return hole < 3 ? 150 : hole < 7 ? 288 : 426; }
// Over the hole under the pointer the highlight is drawn at this offset from the cell's top
// left. The hole's target box shares its left, top and right edges, ends higher, and holds
// the pointer positions strictly between its edges.
constexpr int kHighlightX = -3, kHighlightY = 20, kHighlightWidth = 144, kHighlightHeight = 116;
constexpr int kHitLeft = kHighlightX, kHitTop = kHighlightY, kHitRight = kHighlightX + kHighlightWidth;
constexpr int kHitBottom = 128;

// The bonus token's sprite, which is also the box that catches it.
constexpr int kTokenWidth = 28, kTokenHeight = 34;

// Target kinds, the values of ana, one row each: row k is kind k, drawn from cell k of the
// hole sheet; kind 0 is the empty hole. Normal play puts up every kind but 0 with the same
// odds; rapid-hit mode puts up the kinds with a weight, in proportion to it.
constexpr int kEmpty = 0;
constexpr int kNoLegendRow = -1;
struct TargetKind {
  int points, power;  // what a hit is worth in normal play
  int rapidPoints;    // and in rapid-hit mode
  bool refills;       // a hit in rapid-hit mode refills the gauge; otherwise it empties it and ends the mode
  int rapidWeight;    // odds of this kind in rapid-hit mode
  int legendRow;      // the row of the points legend that shows this kind, labelled with its points
};
constexpr TargetKind kTargetKinds[] = {
    {0, 0, 0, false, 0, kNoLegendRow},  // the empty hole
    {3, 6, 3, true, 5, 0},              // orange cat
    {3, 3, 1, true, 0, 0},              // lavender cat
    {2, 2, 1, true, 0, 1},              // white rabbit
    {2, 2, 1, true, 0, 1},              // tan rabbit
    {1, 12, 1, true, 5, 2},             // brown mole
    {1, 1, 1, true, 0, 2},              // hard-hat mole
    {-1, 0, -1, false, 1, 3},           // bomb
};
constexpr int kKinds = std::size(kTargetKinds);

constexpr int SumOfRapidWeights() {
  int sum = 0;
  for (const TargetKind& kind : kTargetKinds) sum += kind.rapidWeight;
  return sum;
}
constexpr int kRapidWeights = SumOfRapidWeights();
static_assert(kRapidWeights > 0 && kTargetKinds[kEmpty].rapidWeight == 0, "rapid-hit mode puts up targets");

constexpr int CountLegendRows() {
  int rows = 0;
  for (const TargetKind& kind : kTargetKinds) rows = kind.legendRow >= rows ? kind.legendRow + 1 : rows;
  return rows;
}
constexpr int kLegendRows = CountLegendRows();
// The first kind on a legend row: its points label the row.
constexpr int LegendKind(int row) {
  for (int kind = 0; kind < kKinds; ++kind)
    if (kTargetKinds[kind].legendRow == row) return kind;
  return kEmpty;
}
constexpr bool LegendRowsAgree() {
  for (int row = 0; row < kLegendRows; ++row) {
    const TargetKind& labelled = kTargetKinds[LegendKind(row)];
    if (labelled.legendRow != row) return false;
    for (const TargetKind& kind : kTargetKinds)
      if (kind.legendRow == row && kind.points != labelled.points) return false;
  }
  return true;
}
static_assert(LegendRowsAgree(), "every legend row shows some kind, and all its kinds are worth its label");

// How many pop-up slots are in use and how long a target stays (frames), from a number of
// whole seconds elapsed since the start of play on, however long the round is.
struct DifficultyStep {
  int fromSecond, slots, stay;
};
constexpr DifficultyStep kDifficulty[] = {
    {0, 1, 90}, {8, 1, 75}, {16, 2, 75}, {28, 2, 60}, {40, 3, 60}, {50, 3, 50},
};
constexpr int MostSlots() {
  int most = 0;
  for (const DifficultyStep& step : kDifficulty) most = step.slots > most ? step.slots : most;
  return most;
}
constexpr int kSlots = MostSlots();

struct GameState {
  int mx = 0, my = 0;        // pointer position
  int point = 0;             // score, may go negative
  int ami = -1;              // hole under the pointer, -1 for none
  int ki = 0;                // left-button hold counter
  int nmal = kModeNormal;    // play mode
  int pwar = 0;              // power gauge, pixels of bar
  int kx = 0, ky = 0;        // bonus token's top left
  int graph[kImages] = {};   // image handles
  int music[kSounds] = {};   // sound handles
  int td[kSlots] = {};       // pop-up slot timers
  int deme[kSlots] = {};     // hole of each pop-up slot
  int mint[3] = {};          // banner counter, frames left in the second, seconds left
  int ana[kHoles] = {};      // target kind in each hole, 0 empty
  int anax[kHoles] = {}, anay[kHoles] = {};  // top left of each hole's cell
  int std[kHoles] = {};      // per-hole timers of rapid-hit mode
  Color white = 0;
};
