// The game's whole state and the numbers that shape it. WinMain owns one GameState for
// the run and hands its fields to the routines; nothing else keeps state.
#pragma once

#include "platform/platform.h"

constexpr int kHoles = 10;
constexpr int kSlots = 3;
constexpr int kFullPower = 240;
constexpr int kLeftButton = 1;

// Time. Everything counts frames, kFramesPerSecond of them to a second (platform.h).
constexpr int kLeadInSeconds = 3;       // the count-down: one banner frame per second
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

// Target kinds, the values of ana; each is also its frame in the hole sheet.
enum TargetKind { kEmpty, kOrangeCat, kLavenderCat, kWhiteRabbit, kTanRabbit, kBrownMole, kHardHatMole, kBomb };
constexpr int kKinds = 8;

struct KindInfo {
  int points, power;  // what a hit is worth in normal play
  int rapidPoints;    // and in rapid-hit mode
  bool refills;       // a hit in rapid-hit mode refills the gauge; otherwise it empties it and ends the mode
};
constexpr KindInfo kKindInfo[kKinds] = {
    /* kEmpty       */ {0, 0, 0, false},
    /* kOrangeCat   */ {3, 6, 3, true},
    /* kLavenderCat */ {3, 3, 1, true},
    /* kWhiteRabbit */ {2, 2, 1, true},
    /* kTanRabbit   */ {2, 2, 1, true},
    /* kBrownMole   */ {1, 12, 1, true},
    /* kHardHatMole */ {1, 1, 1, true},
    /* kBomb        */ {-1, 0, -1, false},
};
// The points legend's four rows, top to bottom, each labelled with the points of a kind it shows.
constexpr TargetKind kLegendRows[] = {kOrangeCat, kWhiteRabbit, kBrownMole, kBomb};

// The pictures, in the order of graph.
enum ImageSlot { kBackground, kHoleSheet, kBannerSheet, kLegend, kHighlight, kGaugeFrame, kGaugeBar, kToken, kPointer, kImages };
constexpr const char* kImageFiles[kImages] = {
    "./tool/haikei.bmp", "./tool/ana.bmp",   "./tool/start.bmp", "./tool/haiten.bmp", "./tool/ami.bmp",
    "./tool/pwaku.bmp",  "./tool/powar.bmp", "./tool/renda.bmp", "./tool/carsol.bmp",
};

// The sounds, in the order of music, with the voices each may overlap on.
enum SoundSlot { kHitSound, kSounds };
struct SoundFile {
  const char* path;
  int voices;
};
constexpr SoundFile kSoundFiles[kSounds] = {
    {"./tool/se01.wav", 3},
};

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
