// The rules of play, one routine at a time, on the headless platform with scripted input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "fixture.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "rules/rules.h"
#include "shell/clock.h"

namespace {

using expected::kHoleX, expected::kHoleY, expected::kKindTable;
constexpr auto CentreX = expected::HoleX;
constexpr auto CentreY = expected::HoleY;

ScriptedInput g_input;

class Rules : public ::testing::Test {
 protected:
  void SetUp() override {
    g_input = ScriptedInput{};
    HeadlessConfig config;
    config.input = [](int, int) { return g_input; };
    UseHeadlessBackend(config);
    ASSERT_EQ(InitPlatform(), 0);
    for (const SoundFile& file : kSoundFiles) {
      std::string path = (dir_.path() / std::to_string(file.slot)).string() + ".wav";
      fixture::WriteWav(path);
      music_[file.slot] = LoadSound(path.c_str(), file.voices);
      ASSERT_GE(music_[file.slot], 0);
    }
    srand(12345);
  }
  void TearDown() override { ShutDownPlatform(); }

  // What the mouse reports from now on.
  static void Mouse(int x, int y, int buttons) {
    g_input.x = x;
    g_input.y = y;
    g_input.buttons = buttons;
    ProcessMessage();  // the platform takes in input at its event checks
  }

  fixture::TempDir dir_{"quibbet-rules"};
  int music_[kSounds] = {};
};

// ---- Pointer sampling and hole targeting ----

TEST_F(Rules, HoveredHoleBoxesHaveStrictEdges) {
  struct Case {
    int x, y, ami;
  };
  std::vector<Case> cases = {
      // the upper part of a cell is not in the box (hole 0's, and hole 4's by the row above)
      {CentreX(0), kHoleY[0] + 10, -1}, {CentreX(4), kHoleY[4] + 2, -1},
      // outside the window
      {-1, 200, -1}, {-60, -60, -1}, {800, 300, -1}, {950, 700, -1}, {400, -1, -1}, {400, 600, -1},
  };
  for (int hole : {0, 9}) {  // the first and last columns and rows are in, those beyond not
    int left = kHoleX[hole] + expected::kFirstHitX, right = kHoleX[hole] + expected::kLastHitX;
    int top = kHoleY[hole] + expected::kFirstHitY, bottom = kHoleY[hole] + expected::kLastHitY;
    cases.insert(cases.end(), {{left - 1, CentreY(hole), -1}, {left, CentreY(hole), hole},
                               {right, CentreY(hole), hole}, {right + 1, CentreY(hole), -1},
                               {CentreX(hole), top - 1, -1}, {CentreX(hole), top, hole},
                               {CentreX(hole), bottom, hole}, {CentreX(hole), bottom + 1, -1}});
  }
  for (const Case& c : cases) {
    Mouse(c.x, c.y, 0);
    int ami = 5, mx = 0, my = 0;  // a stale hole must not survive
    FindHoveredHole(kHoleX, kHoleY, &ami, &mx, &my);
    EXPECT_EQ(ami, c.ami) << "pointer at " << c.x << ", " << c.y;
    EXPECT_EQ(mx, c.x);
    EXPECT_EQ(my, c.y);
  }
  for (int i = 0; i < 10; ++i) {
    Mouse(CentreX(i), CentreY(i), 0);
    int ami = -1, mx = 0, my = 0;
    FindHoveredHole(kHoleX, kHoleY, &ami, &mx, &my);
    EXPECT_EQ(ami, i);
  }
}

TEST_F(Rules, SamplePointerCountsTheLeftButtonHeld) {
  // buttons per sample, and ki after it: only the left button counts, release resets
  struct Step {
    int buttons, ki;
  } steps[] = {{0, 0}, {1, 1}, {1, 2}, {3, 3}, {0, 0}, {1, 1}, {2, 0}, {4, 0}, {1, 1}};
  int mx = 0, my = 0, ki = 0;
  int x = 10;
  for (const Step& s : steps) {
    Mouse(x, 700 - x, s.buttons);
    SamplePointer(&mx, &my, &ki);
    EXPECT_EQ(ki, s.ki);
    EXPECT_EQ(mx, x);
    EXPECT_EQ(my, 700 - x);
    x += 37;
  }
}

// ---- Scoring in normal play ----

TEST_F(Rules, HitScoresTheKindsPointsAndPower) {
  for (int kind = 1; kind < expected::kKindCount; ++kind) {
    const expected::Kind& k = kKindTable[kind];
    int ana[10] = {};
    ana[4] = kind;
    ana[5] = 2;  // a neighbour that must stay
    int point = 10, pwar = 100, ki = 0;
    size_t sounds = HeadlessSounds().size();
    Mouse(CentreX(4), CentreY(4), 1);
    ScoreHit(&point, 4, ana, &ki, &pwar, music_);
    EXPECT_EQ(point, 10 + k.points) << "kind " << kind;
    EXPECT_EQ(pwar, 100 + k.power) << "kind " << kind;
    EXPECT_EQ(ana[4], 0);
    EXPECT_EQ(ana[5], 2);
    EXPECT_EQ(ki, 2);  // one for the hit, one for the held button
    EXPECT_EQ(HeadlessSounds().size(), sounds + 1);
  }
}

TEST_F(Rules, GaugeIsCappedAtFullAndScoreMayGoNegative) {
  struct Case {
    int kind, point, pwar, pwarAfter;
  } cases[] = {
      {1, 0, 236, 240},  // 242 capped
      {5, 0, 236, 240},  // 248 capped
      {1, 0, 234, 240},  // exactly full
      {6, 0, 239, 240},  // exactly full
      {2, 0, 240, 240},  // already full
      {7, 0, 240, 240},  // kind 7 costs a point and adds nothing
      {7, -4, 0, 0},     // the score goes negative
  };
  for (const Case& c : cases) {
    int ana[10] = {};
    ana[0] = c.kind;
    int point = c.point, pwar = c.pwar, ki = 0;
    Mouse(CentreX(0), CentreY(0), 1);
    ScoreHit(&point, 0, ana, &ki, &pwar, music_);
    EXPECT_EQ(point, c.point + kKindTable[c.kind].points) << "kind " << c.kind << " from " << c.pwar;
    EXPECT_EQ(pwar, c.pwarAfter) << "kind " << c.kind << " from " << c.pwar;
  }
}

TEST_F(Rules, OnlyAPressThatStartsOverATargetScores) {
  int ana[10] = {};
  ana[0] = 2;
  ana[1] = 5;
  ana[2] = 3;
  struct Step {
    int hole, buttons, point, ki;
  } steps[] = {
      {0, 1, 3, 2},  // press on hole 0: hit
      {1, 1, 3, 3},  // held, moved over hole 1: nothing
      {1, 1, 3, 4},
      {1, 0, 3, 0},  // released
      {1, 1, 4, 2},  // pressed again on hole 1: hit
      {1, 0, 4, 0},
      {0, 1, 4, 1},  // press on the now empty hole 0
      {2, 1, 4, 2},  // and drag onto hole 2: nothing
      {2, 2, 4, 0},  // the right button is not a press
      {-1, 1, 4, 1}, // press outside every hole
      {2, 1, 4, 2},  // dragged in: nothing
  };
  int point = 0, pwar = 0, ki = 0, ami = -1, mx = 0, my = 0;
  int n = 0;
  for (const Step& s : steps) {
    Mouse(s.hole < 0 ? 20 : CentreX(s.hole), s.hole < 0 ? 580 : CentreY(s.hole), s.buttons);
    FindHoveredHole(kHoleX, kHoleY, &ami, &mx, &my);
    ScoreHit(&point, ami, ana, &ki, &pwar, music_);
    EXPECT_EQ(point, s.point) << "step " << n;
    EXPECT_EQ(ki, s.ki) << "step " << n;
    ++n;
  }
  EXPECT_EQ(ana[2], 3);
  EXPECT_EQ(HeadlessSounds().size(), 2u);
}

TEST_F(Rules, HitSoundUsesItsVoicesInTurn) {
  int ana[10] = {1, 2, 3, 4, 5, 6, 0, 0, 0, 0};
  int point = 0, pwar = 0, ki = 0;
  for (int hole = 0; hole < 5; ++hole) {
    Mouse(CentreX(hole), CentreY(hole), 1);
    ScoreHit(&point, hole, ana, &ki, &pwar, music_);
    ScoreHit(&point, hole, ana, &ki, &pwar, music_);  // still held: no second sound
    Mouse(CentreX(hole), CentreY(hole), 0);
    ScoreHit(&point, hole, ana, &ki, &pwar, music_);
  }
  const std::vector<SoundPlayed>& sounds = HeadlessSounds();
  ASSERT_EQ(sounds.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(sounds[i].sound, music_[kHitSound]);
    EXPECT_EQ(sounds[i].voice, i % expected::kHitSoundWav.voices);
  }
}

// ---- Pop-up slots ----

int Occupied(const int* ana) { return static_cast<int>(std::count_if(ana, ana + 10, [](int k) { return k != 0; })); }

TEST_F(Rules, SlotsAndStaysFollowTheElapsedSeconds) {
  // Slots start together, so every frame shows either all slots' targets or none:
  // each stands `stay` frames, the hole is empty for 11, then the next one comes.
  struct Band {
    int elapsed, slots, stay;
  } bands[] = {{1, 1, 90},  {7, 1, 90},  {8, 1, 75},  {15, 1, 75}, {16, 2, 75}, {27, 2, 75}, {28, 2, 60},
               {39, 2, 60}, {40, 3, 60}, {49, 3, 60}, {50, 3, 50}, {59, 3, 50}, {60, 3, 50}};
  for (const Band& b : bands) {
    int td[3] = {}, deme[3] = {}, ana[10] = {};
    int mint[3] = {0, 30, kRoundSeconds - b.elapsed};
    std::vector<int> first;
    for (int frame = 1; frame <= b.stay + 12; ++frame) {
      UpdatePopups(td, deme, ana, mint);
      int expected = frame <= b.stay || frame == b.stay + 12 ? b.slots : 0;
      ASSERT_EQ(Occupied(ana), expected) << "elapsed " << b.elapsed << ", frame " << frame;
      if (frame == 1) first.assign(ana, ana + 10);
      if (frame <= b.stay) {
        EXPECT_TRUE(std::equal(ana, ana + 10, first.begin())) << "target changed while standing";
      }
    }
    for (int s = b.slots; s < 3; ++s) EXPECT_EQ(td[s], 0) << "slot " << s << " not in use";
  }
}

TEST_F(Rules, SlotsJoinAsTheRoundGoesOnAndPlaceAtOnce) {
  // A round's frames as the play loop runs them: clock first, then the slots.
  const int roundFrames = kRoundSeconds * kFramesPerSecond;
  int mint[3] = {kLeadInFrames, 0, kRoundSeconds};
  int td[3] = {}, deme[3] = {}, ana[10] = {};
  int joined[3] = {-1, -1, -1};  // elapsed seconds when each slot first placed
  std::set<int> kinds;
  int frames = 0;
  while (!(mint[2] == 0 && mint[1] == 0)) {
    ASSERT_LT(frames, roundFrames);
    TickClock(mint);
    ++frames;
    UpdatePopups(td, deme, ana, mint);
    int elapsed = kRoundSeconds - mint[2];
    for (int s = 0; s < 3; ++s) {
      if (td[s] == 1) {
        if (joined[s] < 0) joined[s] = elapsed;
        kinds.insert(ana[deme[s]]);
      }
    }
    int slots = elapsed < 16 ? 1 : elapsed < 40 ? 2 : 3;
    ASSERT_LE(Occupied(ana), slots) << "frame " << frames;
    if (frames == 1) {
      EXPECT_EQ(elapsed, 1);
    }
  }
  EXPECT_EQ(frames, roundFrames);
  EXPECT_EQ(joined[0], 1);
  EXPECT_EQ(joined[1], 16);
  EXPECT_EQ(joined[2], 40);
  std::set<int> everyKind;
  for (int kind = 1; kind < expected::kKindCount; ++kind) everyKind.insert(kind);
  EXPECT_EQ(kinds, everyKind);
}

TEST_F(Rules, SlotWaitsWhileEveryHoleIsOccupied) {
  // Targets left standing by a rapid-hit mode cut short can fill all ten holes.
  int td[3] = {0, 0, 0}, deme[3] = {7, 7, 7};
  int ana[10] = {1, 5, 7, 1, 5, 7, 1, 5, 7, 1};
  int mint[3] = {0, 30, kRoundSeconds - 45};  // 45 seconds in: three slots
  UpdatePopups(td, deme, ana, mint);  // must come back
  EXPECT_EQ(td[0], 0);
  EXPECT_EQ(td[1], 0);
  EXPECT_EQ(td[2], 0);
  EXPECT_EQ(ana[4], 5);

  ana[4] = 0;  // one hole frees: the first slot takes it, the others keep waiting
  UpdatePopups(td, deme, ana, mint);
  EXPECT_EQ(td[0], 1);
  EXPECT_EQ(deme[0], 4);
  EXPECT_GE(ana[4], 1);
  EXPECT_LE(ana[4], 7);
  EXPECT_EQ(td[1], 0);
  EXPECT_EQ(td[2], 0);

  ana[8] = 0;
  ana[2] = 0;
  UpdatePopups(td, deme, ana, mint);
  EXPECT_EQ(td[0], 2);
  EXPECT_EQ(td[1], 1);
  EXPECT_EQ(td[2], 1);
  EXPECT_EQ(Occupied(ana), 10);
}

TEST_F(Rules, HitLeavesTheSlotTimerRunning) {
  // Slot 0's target in hole 4 was hit, and slot 1 has since put a target there; slot 0's
  // stay runs out and takes slot 1's target away.
  int td[3] = {75, 5, 0}, deme[3] = {4, 4, 0};
  int ana[10] = {};
  ana[4] = 3;
  int mint[3] = {0, 30, kRoundSeconds - 20};  // 20 seconds in: two slots, stay 75
  UpdatePopups(td, deme, ana, mint);
  EXPECT_EQ(ana[4], 0);
  EXPECT_EQ(td[0], -10);
  EXPECT_EQ(td[1], 6);
}

// ---- Bonus token ----

TEST_F(Rules, FullGaugeArmsTheTokenUnlessItIsFlying) {
  struct Case {
    int pwar, nmal, after;
  } cases[] = {{239, 0, 0}, {240, 0, 1}, {240, 1, 1}, {240, 2, 2}, {0, 2, 2}};
  for (const Case& c : cases) {
    int nmal = c.nmal;
    ArmBonusToken(c.pwar, &nmal);
    EXPECT_EQ(nmal, c.after) << "pwar " << c.pwar << ", nmal " << c.nmal;
  }
}

TEST_F(Rules, TokenLaunchesFromTheRightAtARandomHeight) {
  int lowest = 1000, highest = -1000;
  for (int n = 0; n < 20000; ++n) {
    int nmal = 1, kx = 0, ky = 0;
    UpdateBonusToken(&nmal, 0, 0, &kx, &ky);
    ASSERT_EQ(nmal, 2);
    ASSERT_EQ(kx, 820);  // not yet moved in the launch frame
    lowest = std::min(lowest, ky);
    highest = std::max(highest, ky);
  }
  EXPECT_EQ(lowest, 40);
  EXPECT_EQ(highest, 559);
}

TEST_F(Rules, UncaughtTokenCrossesAndIsRelaunched) {
  Mouse(400, 300, 0);
  int nmal = 1, kx = 0, ky = 0;
  UpdateBonusToken(&nmal, 400, 300, &kx, &ky);
  int frames = 0;
  while (nmal == 2) {
    ASSERT_LT(frames, 1000);
    int before = kx;
    UpdateBonusToken(&nmal, 400, 300, &kx, &ky);
    EXPECT_EQ(kx, before - 5);
    ++frames;
  }
  EXPECT_EQ(nmal, 1);
  EXPECT_EQ(frames, 185);  // kx reached -100 after 184 steps
  UpdateBonusToken(&nmal, 400, 300, &kx, &ky);
  EXPECT_EQ(nmal, 2);
  EXPECT_EQ(kx, 820);

  for (int quiet : {0, 3}) {  // normal play and rapid-hit mode leave the token alone
    nmal = quiet;
    kx = 123;
    ky = 77;
    UpdateBonusToken(&nmal, 130, 90, &kx, &ky);
    EXPECT_EQ(nmal, quiet);
    EXPECT_EQ(kx, 123);
    EXPECT_EQ(ky, 77);
  }
}

TEST_F(Rules, TokenIsCaughtByTheLeftButtonHeldInsideIt) {
  // Token at (400, 300): caught for 400 <= mx < 428 and 300 < my < 334.
  struct Case {
    int mx, my, buttons, nmal;
  } cases[] = {
      {400, 301, 1, 3}, {427, 333, 1, 3}, {413, 317, 3, 3},
      {399, 317, 1, 2}, {428, 317, 1, 2}, {413, 300, 1, 2}, {413, 334, 1, 2},
      {413, 317, 0, 2}, {413, 317, 2, 2},
  };
  for (const Case& c : cases) {
    Mouse(c.mx, c.my, c.buttons);
    int nmal = 2, kx = 400, ky = 300;
    UpdateBonusToken(&nmal, c.mx, c.my, &kx, &ky);
    EXPECT_EQ(nmal, c.nmal) << "pointer " << c.mx << ", " << c.my << ", buttons " << c.buttons;
    EXPECT_EQ(kx, 395);
  }
}

TEST_F(Rules, HeldButtonCatchesTheTokenFlyingIntoThePointer) {
  int nmal = 1, kx = 0, ky = 0;
  UpdateBonusToken(&nmal, 0, 0, &kx, &ky);
  int mx = 300, my = ky + 10;
  Mouse(mx, my, 1);  // held all along, as from an earlier press: no fresh click is needed
  int frames = 0;
  while (nmal == 2) {
    ASSERT_LT(frames, 200);
    UpdateBonusToken(&nmal, mx, my, &kx, &ky);
    ++frames;
  }
  EXPECT_EQ(nmal, 3);
  EXPECT_EQ(frames, 105);  // the first frame with kx <= 300: 820 - 5 * 104
}

// ---- Rapid-hit mode ----

struct Rapid {
  int std[10], ana[10] = {};
  int point = 0, ami = -1, ki = 0, nmal = 3, pwar = 240;
  Rapid() { std::fill(std::begin(std), std::end(std), -10); }  // every hole resting
  void Frame(const int* music) { UpdateRapidHit(std, ana, &point, ami, &ki, &nmal, &pwar, music); }
};

TEST_F(Rules, RapidHitDrainsAFullGaugeIn123Frames) {
  Mouse(20, 580, 0);
  Rapid r;
  int frames = 0;
  while (r.nmal == 3) {
    ASSERT_LT(frames, 1000);
    r.Frame(music_);
    ++frames;
    if (r.nmal == 3) {
      EXPECT_EQ(r.pwar, 240 - 2 * frames);
    }
  }
  EXPECT_EQ(frames, 123);  // 238 down to -4, and the frame that would reach -6 ends it
  EXPECT_EQ(r.pwar, 0);
  EXPECT_EQ(r.point, 0);
}

TEST_F(Rules, RapidHitScoresByKind) {
  struct Case {
    int kind, pwar, pwarAfter, nmalAfter;
  } cases[] = {
      {1, 100, 240, 3}, {5, 100, 240, 3}, {7, 100, 0, 0},
      // kinds left from normal play count as every other kind
      {2, 100, 240, 3}, {3, 100, 240, 3}, {4, 100, 240, 3}, {6, 100, 240, 3},
      // a hit in the frame that drains the gauge refills it, but the mode still ends
      {1, -4, 240, 0}, {5, -4, 240, 0}, {7, -4, 0, 0},
  };
  for (const Case& c : cases) {
    Mouse(CentreX(6), CentreY(6), 1);
    Rapid r;
    r.point = 10;
    r.pwar = c.pwar;
    r.ami = 6;
    r.ana[6] = c.kind;
    r.std[6] = 5;
    size_t sounds = HeadlessSounds().size();
    r.Frame(music_);
    EXPECT_EQ(r.point, 10 + kKindTable[c.kind].rapidPoints) << "kind " << c.kind << " from " << c.pwar;
    EXPECT_EQ(r.pwar, c.pwarAfter) << "kind " << c.kind << " from " << c.pwar;
    EXPECT_EQ(r.nmal, c.nmalAfter) << "kind " << c.kind << " from " << c.pwar;
    EXPECT_EQ(r.ana[6], 0);
    EXPECT_EQ(r.std[6], -9);  // -10 from the hit, then counted in the same frame
    EXPECT_EQ(r.std[0], -9);  // the other holes still run, even in an ending frame
    EXPECT_EQ(r.ki, 2);
    EXPECT_EQ(HeadlessSounds().size(), sounds + 1);
  }
}

TEST_F(Rules, RapidHitNeedsAFreshPressOnTheHoveredHole) {
  Rapid r;
  r.ana[6] = 1;
  r.std[6] = 5;
  struct Step {
    int ami, buttons, ki, point;
  } steps[] = {
      {3, 1, 1, 0},  // pressed over another hole
      {6, 1, 2, 0},  // dragged onto the target: nothing
      {6, 0, 0, 0},
      {6, 1, 2, 3},  // a fresh press: hit
  };
  for (const Step& s : steps) {
    Mouse(CentreX(s.ami), CentreY(s.ami), s.buttons);
    r.ami = s.ami;
    r.pwar = 240;
    r.Frame(music_);
    EXPECT_EQ(r.ki, s.ki);
    EXPECT_EQ(r.point, s.point);
  }
}

TEST_F(Rules, RapidHitTargetsStand30To49FramesAndRest11) {
  // Many frames with no hits; the gauge is kept full so that the mode goes on.
  Mouse(20, 580, 0);
  Rapid r;
  for (int& t : r.std) t = rand() % 40;
  int standing[10] = {}, empty[10] = {};
  bool placedOnce[10] = {};
  std::map<int, int> stands, rests, kinds;
  for (int frame = 0; frame < 30000; ++frame) {
    int before[10];
    std::copy(r.ana, r.ana + 10, before);
    r.pwar = 240;
    r.Frame(music_);
    for (int i = 0; i < 10; ++i) {
      if (r.ana[i] != 0 && before[i] == 0) {  // placed
        ++kinds[r.ana[i]];
        if (placedOnce[i]) ++rests[empty[i]];
        placedOnce[i] = true;
        standing[i] = 0;
      }
      if (r.ana[i] == 0 && before[i] != 0) {  // taken away
        ++stands[standing[i]];
        empty[i] = 0;
      }
      if (r.ana[i] != 0) ++standing[i];
      else ++empty[i];
    }
  }
  ASSERT_FALSE(stands.empty());
  EXPECT_EQ(stands.begin()->first, 30);
  EXPECT_LE(stands.rbegin()->first, 49);
  EXPECT_EQ(rests.size(), 1u);
  EXPECT_EQ(rests.begin()->first, 11);

  // Only the kinds of rapid-hit mode, at their odds.
  double total = 0, weights = 0;
  for (auto [kind, placed] : kinds) {
    ASSERT_LT(kind, expected::kKindCount);
    EXPECT_GT(kKindTable[kind].rapidWeight, 0) << "kind " << kind;
    total += placed;
  }
  for (const expected::Kind& k : kKindTable) weights += k.rapidWeight;
  EXPECT_GT(total, 5000);
  for (int kind = 0; kind < expected::kKindCount; ++kind) {
    if (kKindTable[kind].rapidWeight > 0) {
      EXPECT_NEAR(kinds[kind] / total, kKindTable[kind].rapidWeight / weights, 0.03) << "kind " << kind;
    }
  }
}

TEST_F(Rules, RapidHitHoleRestsTenFramesAfterAHit) {
  Rapid r;
  r.ana[2] = 5;
  r.std[2] = 5;
  r.ami = 2;
  Mouse(CentreX(2), CentreY(2), 1);
  r.Frame(music_);
  ASSERT_EQ(r.point, 1);
  Mouse(CentreX(2), CentreY(2), 0);
  int frames = 0;
  while (r.ana[2] == 0) {
    ASSERT_LT(frames, 100);
    r.pwar = 240;
    r.Frame(music_);
    ++frames;
  }
  EXPECT_EQ(frames, 10);
}

TEST_F(Rules, RapidHitTakesOverTargetsLeftFromNormalPlay) {
  struct Case {
    int std, stdAfter;
    bool kept;  // the kind-3 target still stands
  } cases[] = {{0, 1, false}, {10, 11, true}, {-3, -2, true}, {49, -10, false}};
  Mouse(20, 580, 0);
  for (const Case& c : cases) {
    Rapid r;
    r.ana[8] = 3;
    r.std[8] = c.std;
    r.Frame(music_);
    EXPECT_EQ(r.std[8], c.stdAfter) << "std " << c.std;
    if (c.kept) {
      EXPECT_EQ(r.ana[8], 3);
    } else if (c.std == 0) {
      EXPECT_GT(kKindTable[r.ana[8]].rapidWeight, 0) << r.ana[8];
    } else {
      EXPECT_EQ(r.ana[8], 0);
    }
  }
}

}  // namespace
