// What the tests expect of the game, written down here and nowhere else, apart from the
// game's code: a test that took its expectations from the code would only repeat it. The
// hole layout, what each kind of target is worth, the round's length, and the files the
// game loads with the geometry its drawing relies on.
//
// The C++ tests, tests/tools/playbot.cpp and bench/ include this file;
// tests/web/expected.js reads it for the browser test. Keep each value in the form
// `constexpr TYPE kName = VALUE;` or `constexpr TYPE kName[] = {...};`, which that reader
// takes apart, and rows of tables on one line each.
#pragma once

namespace expected {

// The ten holes' cells, kCell x kCell, hole 0 to 9 in rows of three, four and three.
constexpr int kCell = 138;
constexpr int kHoleX[] = {147, 331, 515, 55, 239, 423, 607, 147, 331, 515};
constexpr int kHoleY[] = {150, 150, 150, 288, 288, 288, 288, 426, 426, 426};
constexpr int kHoles = sizeof kHoleX / sizeof kHoleX[0];
// The pointer positions that hit a hole, from its cell's top left: the first and the last
// column and row of its target box.
constexpr int kFirstHitX = -2, kFirstHitY = 21, kLastHitX = 140, kLastHitY = 127;
// A point well inside hole i's target box, from its cell's top left.
constexpr int kAimX = 69;
constexpr int kAimY = 74;
constexpr int HoleX(int i) { return kHoleX[i] + kAimX; }
constexpr int HoleY(int i) { return kHoleY[i] + kAimY; }

// Each kind of target, 0 (the empty hole) to 7, in the order of the hole sheet's cells:
// what a hit is worth in normal play and in rapid-hit mode, and how often rapid-hit mode
// puts it up (relative to the others).
struct Kind {
  int points, power, rapidPoints, rapidWeight;
};
constexpr Kind kKindTable[] = {
    {0, 0, 0, 0},
    {3, 6, 3, 5},
    {3, 3, 1, 0},
    {2, 2, 1, 0},
    {2, 2, 1, 0},
    {1, 12, 1, 5},
    {1, 1, 1, 0},
    {-1, 0, -1, 1},
};
constexpr int kKindCount = sizeof kKindTable / sizeof kKindTable[0];
constexpr int kBomb = 7;  // a hit in rapid-hit mode ends it
// The points legend's rows, top to bottom: a kind that each shows.
constexpr int kLegendKinds[] = {1, 3, 5, 7};

constexpr int kRoundSeconds = 60;
constexpr int kFullGauge = 240;

// The files the game loads from ./tool/ and the geometry its drawing relies on: a picture's
// size and the size of the cells it is cut into (left to right, then top to bottom), and
// whether magenta is transparent in it; a sound's voices and longest length.
struct Picture {
  const char* file;
  int width, height, cellWidth, cellHeight;
  bool keyed;
};
constexpr Picture kBackgroundBmp = {"haikei.bmp", 800, 600, 800, 600, false};
constexpr Picture kHoleSheetBmp = {"ana.bmp", kCell * kKindCount, kCell, kCell, kCell, true};
constexpr Picture kBannerSheetBmp = {"start.bmp", 640, 1000, 640, 200, true};
constexpr Picture kLegendBmp = {"haiten.bmp", 110, 150, 110, 150, true};
constexpr Picture kHighlightBmp = {"ami.bmp", 144, 116, 144, 116, true};
constexpr Picture kGaugeFrameBmp = {"pwaku.bmp", 246, 26, 246, 26, true};
constexpr Picture kGaugeBarBmp = {"powar.bmp", 240, 40, 240, 20, true};
constexpr Picture kTokenBmp = {"renda.bmp", 28, 34, 28, 34, true};
constexpr Picture kPointerBmp = {"carsol.bmp", 52, 26, 26, 26, true};
// In the order the game loads them (graph).
constexpr Picture kPictures[] = {kBackgroundBmp, kHoleSheetBmp, kBannerSheetBmp, kLegendBmp, kHighlightBmp,
                                 kGaugeFrameBmp, kGaugeBarBmp,  kTokenBmp,       kPointerBmp};
constexpr int kPictureCount = sizeof kPictures / sizeof kPictures[0];

struct Sound {
  const char* file;
  int voices;
  double longestSeconds;
};
constexpr Sound kHitSoundWav = {"se01.wav", 3, 0.3};
// In the order the game loads them (music).
constexpr Sound kSounds[] = {kHitSoundWav};
constexpr int kSoundCount = sizeof kSounds / sizeof kSounds[0];

}  // namespace expected
