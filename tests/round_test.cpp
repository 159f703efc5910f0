// Whole rounds through WinMain on the headless backend: the round's shape, the clock, the
// HUD, the layers of a frame, and the early ways out.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "fixture.h"
#include "platform/headless.h"
#include "render/draw_frame.h"
#include "shell/clock.h"
#include "shell/game_state.h"

namespace {

using namespace fixture;

struct Observed {
  int frames = 0;
  int counted = 0;  // as the platform counted them
  std::vector<std::string> timeLines, scoreLines;
  std::vector<std::uint32_t> bannerPixel;  // at (200, 100), above the holes, beside the legend
  std::set<std::string> characters;        // every one drawn, as UTF-8
};

// The UTF-8 characters of `text`, each as its own string.
std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> out;
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80) out.emplace_back();
    out.back() += static_cast<char>(c);
  }
  return out;
}

// Runs one round; `input` scripts the player from the number of frames already shown.
Observed Watch(std::function<ScriptedInput(int, int)> input, int* exitCode) {
  Observed seen;
  HeadlessConfig config;
  config.input = std::move(input);
  config.onFlip = [&](const PresentedFrame& frame) {
    ++seen.frames;
    std::string time, score;
    for (const DrawnText& t : frame.texts) {
      if (t.x == 580 && t.y == 5) time = t.text;
      if (t.x == 580 && t.y == 25) score = t.text;
      for (const std::string& c : Characters(t.text)) seen.characters.insert(c);
    }
    seen.timeLines.push_back(time);
    seen.scoreLines.push_back(score);
    seen.bannerPixel.push_back(frame.Pixel(200, 100));
  };
  Round round = RunRound(config);
  *exitCode = round.exitCode;
  seen.counted = round.frames;
  return seen;
}

ScriptedInput Idle(int, int) { return {}; }

TEST(Round, HasItsShapeClockAndBanners) {
  AssetDir assets;
  int exitCode = -2;
  Observed seen = Watch(Idle, &exitCode);
  EXPECT_EQ(exitCode, 0);
  constexpr int play = kLeadInFrames, end = kRoundFrames - kEndFrames;
  ASSERT_EQ(seen.frames, kRoundFrames);
  ASSERT_EQ(seen.counted, seen.frames);

  // Frame index -> time line, where the clock's record changes: a second is 60 frames, and
  // the clock shows seconds and hundredths, each with two digits.
  std::map<int, std::string> clock = {
      {0, kClockAtStart},
      {play - 1, kClockAtStart},
      {play, kClockInPlay},
      {play + 1, ClockText(expected::kRoundSeconds - 1, 58)},
      {play + 58, ClockText(expected::kRoundSeconds - 1, 1)},
      {play + 59, ClockText(expected::kRoundSeconds - 1, 0)},
      {play + 60, ClockText(expected::kRoundSeconds - 2, 59)},
      {end - 599, "残り09秒96"},  // 9 s 58 frames left
      {end - 304, "残り05秒05"},  // 5 s 3 frames left
      {end - 2, "残り00秒01"},
      {end - 1, kClockAtEnd},
      {seen.frames - 1, kClockAtEnd}};
  for (auto [frame, text] : clock) EXPECT_EQ(seen.timeLines[frame], text) << "frame " << frame;
  EXPECT_EQ(seen.scoreLines[0], "現在0点");

  // The lead-in counts 3, 2, 1 a second each and the start banner stays for the first two
  // seconds of play.
  std::map<int, std::uint32_t> banner = {
      {0, BannerColor(0)},          {59, BannerColor(0)},         {60, BannerColor(1)},  {119, BannerColor(1)},
      {120, BannerColor(2)},        {play - 1, BannerColor(2)},   {play, BannerColor(3)}, {play + 119, BannerColor(3)},
      {play + 120, kBackgroundColor}, {play + 121, kBackgroundColor}, {end - 1, kBackgroundColor}};
  for (auto [frame, colour] : banner) EXPECT_EQ(seen.bannerPixel[frame], colour) << "frame " << frame;
  // The end banner lies at y 200..399; (200, 100) stays clear of it through the end phase.
  EXPECT_EQ(seen.bannerPixel[end], kBackgroundColor);
}

// The web build ships a font cut down to package-web/glyphs.txt; a round draws exactly those.
TEST(Round, DrawsExactlyTheGlyphsOfTheWebFont) {
  std::ifstream in(std::string(QUIBBET_SOURCE_DIR) + "/package-web/glyphs.txt");
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  std::vector<std::string> listed = Characters(line);
  std::set<std::string> glyphs(listed.begin(), listed.end());
  AssetDir assets;
  int exitCode = -2;
  EXPECT_EQ(Watch(Idle, &exitCode).characters, glyphs);
}

TEST(Round, ZHeldFromTheStartEndsWithoutAFrame) {
  AssetDir assets;
  int exitCode = -2;
  Observed seen = Watch([](int, int) { return ScriptedInput{.zHeld = true}; }, &exitCode);
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(seen.frames, 0);
}

TEST(Round, EarlyWaysOut) {
  struct Case {
    const char* what;
    std::function<ScriptedInput(int)> input;
    int frames;
  };
  // The script sees how many frames were shown: a close seen after frame n - 1 ends the
  // loop that checks messages there.
  std::vector<Case> cases = {
      // The lead-in ends after 10 frames; the play loop then runs one pass.
      {"close in the lead-in", [](int f) { return ScriptedInput{.close = f >= 10}; }, 11},
      {"close in play", [](int f) { return ScriptedInput{.close = f >= 1000}; }, 1000},
      {"close in the end", [](int f) { return ScriptedInput{.close = f >= kRoundFrames - 100}; }, kRoundFrames - 100},
      {"Z in the lead-in", [](int f) { return ScriptedInput{.zHeld = f >= 100}; }, 100},
      {"Z in play", [](int f) { return ScriptedInput{.zHeld = f >= 1000}; }, 1000},
      {"Z in the end is ignored", [](int f) { return ScriptedInput{.zHeld = f >= kRoundFrames - 100}; }, kRoundFrames},
  };
  AssetDir assets;
  for (const Case& c : cases) {
    int exitCode = -2;
    Observed seen = Watch([&](int frame, int) { return c.input(frame); }, &exitCode);
    EXPECT_EQ(exitCode, 0) << c.what;
    EXPECT_EQ(seen.frames, c.frames) << c.what;
  }
}

TEST(Round, PauseStopsEverythingAndResumesWhereItStopped) {
  AssetDir assets;
  int exitCode = -2;
  int pausedChecks = 0;
  Observed seen = Watch(
      [&](int frame, int inactiveChecks) {
        ScriptedInput input;
        input.active = !(frame == 500 && inactiveChecks < 1000);
        pausedChecks += !input.active;
        return input;
      },
      &exitCode);
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(pausedChecks, 1000) << "the game waited in frame 500 through every check of the pause";
  EXPECT_EQ(seen.frames, kRoundFrames) << "no frame lost or added by the pause";
  EXPECT_EQ(seen.timeLines[500], ClockAfter(500 - kLeadInFrames + 1));
}

TEST(Round, PlatformThatCannotStartEndsTheProgramWithMinusOne) {
  AssetDir assets;
  HeadlessConfig config;
  config.failInit = true;
  testing::internal::CaptureStderr();
  Round round = RunRound(config);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(round.exitCode, -1);
  EXPECT_EQ(round.frames, 0);
}

TEST(Clock, TicksFramesThenSecondsAndRunsTheBannerCounterOn) {
  struct Case {
    int before[3], after[3];
  };
  Case cases[] = {
      {{180, 0, 60}, {181, 59, 59}},  // the first frame of play
      {{300, 1, 58}, {301, 0, 58}},
      {{301, 0, 58}, {0, 59, 57}},    // the start banner is over
      {{0, 30, 10}, {0, 29, 10}},     // the counter rests at 0
      {{0, 0, 1}, {0, 59, 0}},
  };
  for (const Case& c : cases) {
    int mint[3] = {c.before[0], c.before[1], c.before[2]};
    TickClock(mint);
    EXPECT_EQ(std::vector<int>(mint, mint + 3), std::vector<int>(c.after, c.after + 3));
  }
}

// DrawFrame's layers, from a state set up by hand.
class Frame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform.started());
    for (const ImageFile& file : kImageFiles) g.graph[file.slot] = LoadImage(file.path);
    for (int i = 0; i < kHoles; ++i) g.anax[i] = expected::kHoleX[i], g.anay[i] = expected::kHoleY[i];
    g.mint[2] = 30;
    g.white = ColorValue(255, 255, 255);
  }
  void Draw() {
    DrawFrame(g.mint, g.graph, g.ana, g.anax, g.anay, g.ami, g.point, g.nmal, g.pwar, g.kx, g.ky, g.mx, g.my, g.ki,
              g.white);
  }
  std::uint32_t At(int x, int y) const { return frame.At(x, y); }

  AssetDir assets;
  FrameCopy frame;
  HeadlessPlatform platform{{{}, [this](const PresentedFrame& f) { frame.Take(f); }}};
  GameState g;
};

// Each layer covers those drawn before it: a target in hole 0, the token flying over it,
// the end banner over both, and the pointer over everything, all at one pixel.
TEST_F(Frame, LayersStackInOrder) {
  constexpr int x = 200, y = 250;  // in hole 0's cell and in the end banner
  struct Layer {
    const char* what;
    std::function<void(GameState&)> add;
    std::uint32_t shows;
  } layers[] = {
      {"a target", [](GameState& s) { s.ana[0] = 3; }, HoleColor(3)},
      {"the token", [](GameState& s) { s.nmal = kModeTokenFlying, s.kx = x - 10, s.ky = y - 10; }, kTokenColor},
      {"the end banner", [](GameState& s) { s.mint[1] = s.mint[2] = 0; }, BannerColor(4)},
      {"the pointer", [](GameState& s) { s.mx = x - 5, s.my = y; }, kPointerUp},
  };
  g.mx = g.my = -100;
  for (const Layer& layer : layers) {
    layer.add(g);
    Draw();
    EXPECT_EQ(At(x, y), layer.shows) << layer.what << " shows over what lies under it";
  }
}

TEST_F(Frame, BannersLieUnderAndOverTheHoles) {
  g.ana[0] = 3;
  g.mint[0] = 200;  // start banner, under the holes
  Draw();
  EXPECT_EQ(At(200, 160), HoleColor(3));
  EXPECT_EQ(At(100, 160), BannerColor(3));
  g.mint[0] = 0;
  g.mint[1] = g.mint[2] = 0;  // time is up: the end banner covers the holes
  Draw();
  EXPECT_EQ(At(200, 250), BannerColor(4)) << "over hole 0's cell";
  EXPECT_EQ(At(100, 160), kBackgroundColor);
}

TEST_F(Frame, GaugeBarIsAsWideAsTheGaugeAndHidesWhenEmpty) {
  struct Case {
    int pwar, nmal;
    std::uint32_t bar;
  };
  for (Case c : {Case{120, kModeNormal, kBarNormal}, {240, kModeTokenFlying, kBarNormal}, {100, kModeRapidHit, kBarRapid},
                 {0, kModeNormal, 0}, {-2, kModeRapidHit, 0}, {-4, kModeRapidHit, 0}}) {
    g.pwar = c.pwar;
    g.nmal = c.nmal;
    Draw();
    int width = 0;
    while (width < 240 && At(113 + width, 10) != kBackgroundColor) ++width;
    EXPECT_EQ(width, std::max(c.pwar, 0)) << c.pwar;
    if (c.pwar > 0) {
      EXPECT_EQ(At(113, 10), c.bar);
    }
    EXPECT_EQ(At(110, 0), kGaugeFrameColor);
  }
}

TEST_F(Frame, TokenShowsOnlyWhileFlying) {
  g.kx = 400;
  g.ky = 100;
  for (int mode : {kModeNormal, kModeTokenPending, kModeTokenFlying, kModeRapidHit}) {
    g.nmal = mode;
    Draw();
    EXPECT_EQ(At(410, 110) == kTokenColor, mode == kModeTokenFlying) << mode;
  }
}

TEST_F(Frame, HighlightPointerAndHudText) {
  g.ami = 5;  // the highlight shows only beside the hole's cell
  g.point = -7;
  g.mx = 600;
  g.my = 100;
  Draw();
  const int x5 = expected::kHoleX[5], y = expected::kHoleY[5] + 62;
  EXPECT_EQ(At(x5 - 2, y), kHighlightColor);
  EXPECT_EQ(At(x5 + 2, y), HoleColor(0));
  EXPECT_EQ(At(600, 89), kPointerUp) << "raised frame at (mx, my - 11)";
  g.ki = 3;
  Draw();
  EXPECT_EQ(At(598, 85), kPointerDown) << "striking frame at (mx - 2, my - 15)";
  // The legend's rows, each labelled with the points of the kinds it shows.
  std::vector<std::string> lines;
  for (const DrawnText& t : frame.texts) lines.push_back(t.text);
  std::vector<std::string> legend;
  for (int kind : expected::kLegendKinds) legend.push_back(std::to_string(expected::kKindTable[kind].points));
  legend.insert(legend.end(), {"残り30秒00", "現在-7点"});
  EXPECT_EQ(lines, legend);
  EXPECT_EQ(frame.texts[3].x, 83);
  EXPECT_EQ(frame.texts[3].y, 127);
}

}  // namespace
