// Whole rounds through WinMain on the headless backend: the round's shape, the clock, the
// HUD, the layers of a frame, and the early ways out.
#include <gtest/gtest.h>

#include <map>

#include "fixture.h"
#include "platform/headless.h"
#include "render/draw_frame.h"
#include "shell/clock.h"
#include "shell/game_state.h"

namespace {

using namespace fixture;

struct Observed {
  int frames = 0;
  std::vector<std::string> timeLines, scoreLines;
  std::vector<std::uint32_t> bannerPixel;  // at (200, 100), above the holes, beside the legend
};

// Runs one round; `input` scripts the player from the number of frames already shown.
Observed RunRound(std::function<ScriptedInput(int, int)> input, int* exitCode) {
  Observed seen;
  HeadlessConfig config;
  config.input = std::move(input);
  config.onFlip = [&](const PresentedFrame& frame) {
    ++seen.frames;
    std::string time, score;
    for (const DrawnText& t : frame.texts) {
      if (t.x == 580 && t.y == 5) time = t.text;
      if (t.x == 580 && t.y == 25) score = t.text;
    }
    seen.timeLines.push_back(time);
    seen.scoreLines.push_back(score);
    seen.bannerPixel.push_back(frame.Pixel(200, 100));
  };
  UseHeadlessBackend(config);
  *exitCode = WinMain(nullptr, nullptr, nullptr, 0);
  UseWindowBackend();
  return seen;
}

ScriptedInput Idle(int, int) { return {}; }

TEST(Round, HasItsShapeClockAndBanners) {
  AssetDir assets;
  int exitCode = -2;
  Observed seen = RunRound(Idle, &exitCode);
  EXPECT_EQ(exitCode, 0);
  ASSERT_EQ(seen.frames, 180 + 3600 + 300);
  ASSERT_EQ(HeadlessFrameCount(), seen.frames);

  // Frame index -> time line, where the clock's record changes.
  std::map<int, std::string> clock = {
      {0, "残り60秒00"},   {179, "残り60秒00"},  {180, "残り59秒98"}, {181, "残り59秒96"},
      {238, "残り59秒01"}, {239, "残り59秒00"},  {240, "残り58秒98"}, {180 + 54 * 60 + 56, "残り05秒05"},
      {180 + 50 * 60 + 1, "残り09秒96"}, {180 + 3599, "残り00秒00"}, {4079, "残り00秒00"}};
  for (auto [frame, text] : clock) EXPECT_EQ(seen.timeLines[frame], text) << "frame " << frame;
  EXPECT_EQ(seen.timeLines[180 + 3598], "残り00秒01");
  EXPECT_EQ(seen.scoreLines[0], "現在0点");

  // The lead-in counts 3, 2, 1 and the start banner stays for the first two seconds of play.
  std::map<int, std::uint32_t> banner = {
      {0, BannerColor(0)},   {59, BannerColor(0)},  {60, BannerColor(1)},  {119, BannerColor(1)},
      {120, BannerColor(2)}, {179, BannerColor(2)}, {180, BannerColor(3)}, {299, BannerColor(3)},
      {300, kBackgroundColor},    {301, kBackgroundColor},    {3779, kBackgroundColor}};
  for (auto [frame, colour] : banner) EXPECT_EQ(seen.bannerPixel[frame], colour) << "frame " << frame;
  // The end banner lies at y 200..399; (200, 100) stays clear of it through the end phase.
  EXPECT_EQ(seen.bannerPixel[3780], kBackgroundColor);
}

TEST(Round, ZHeldFromTheStartEndsWithoutAFrame) {
  AssetDir assets;
  int exitCode = -2;
  Observed seen = RunRound([](int, int) { return ScriptedInput{.zHeld = true}; }, &exitCode);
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
      {"close in the end", [](int f) { return ScriptedInput{.close = f >= 3900}; }, 3900},
      {"Z in the lead-in", [](int f) { return ScriptedInput{.zHeld = f >= 100}; }, 100},
      {"Z in play", [](int f) { return ScriptedInput{.zHeld = f >= 1000}; }, 1000},
      {"Z in the end is ignored", [](int f) { return ScriptedInput{.zHeld = f >= 3900}; }, 4080},
  };
  AssetDir assets;
  for (const Case& c : cases) {
    int exitCode = -2;
    Observed seen = RunRound([&](int frame, int) { return c.input(frame); }, &exitCode);
    EXPECT_EQ(exitCode, 0) << c.what;
    EXPECT_EQ(seen.frames, c.frames) << c.what;
  }
}

TEST(Round, PauseStopsEverythingAndResumesWhereItStopped) {
  AssetDir assets;
  int exitCode = -2;
  int framesAtResume = -1;
  Observed seen = RunRound(
      [&](int frame, int inactiveChecks) {
        ScriptedInput input;
        input.active = !(frame == 500 && inactiveChecks < 1000);
        if (frame == 500 && !input.active) framesAtResume = frame;
        return input;
      },
      &exitCode);
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(framesAtResume, 500);
  EXPECT_EQ(seen.frames, 4080) << "no frame lost or added by the pause";
  EXPECT_EQ(seen.timeLines[500], "残り54秒65");  // 321 ticks in: 54 s 39 frames left
}

TEST(Round, PlatformThatCannotStartEndsTheProgramWithMinusOne) {
  AssetDir assets;
  HeadlessConfig config;
  config.failInit = true;
  int frames = 0;
  config.onFlip = [&](const PresentedFrame&) { ++frames; };
  UseHeadlessBackend(config);
  testing::internal::CaptureStderr();
  EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), -1);
  testing::internal::GetCapturedStderr();
  UseWindowBackend();
  EXPECT_EQ(frames, 0);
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
    UseHeadlessBackend({{}, [this](const PresentedFrame& f) {
                          pixels.assign(f.pixels, f.pixels + f.pitch * 600);
                          pitch = f.pitch;
                          texts = f.texts;
                        }});
    SetScreenMode(800, 600, 16, 60);  // the frame copied above is the game's 800 x 600
    ASSERT_EQ(InitPlatform(), 0);
    SetTransparentColor(255, 0, 255);
    const char* files[kImages] = {"haikei", "ana", "start", "haiten", "ami", "pwaku", "powar", "renda", "carsol"};
    for (int i = 0; i < kImages; ++i) g.graph[i] = LoadImage(assets.Path(std::string(files[i]) + ".bmp").c_str());
    for (int i = 0; i < kHoles; ++i) {
      g.anax[i] = i < 3 ? 147 + 184 * i : i < 7 ? 55 + 184 * (i - 3) : 147 + 184 * (i - 7);
      g.anay[i] = i < 3 ? 150 : i < 7 ? 288 : 426;
    }
    g.mint[2] = 30;
    g.white = ColorValue(255, 255, 255);
  }
  void TearDown() override {
    ShutDownPlatform();
    UseWindowBackend();
  }
  void Draw() {
    DrawFrame(g.mint, g.graph, g.ana, g.anax, g.anay, g.ami, g.point, g.nmal, g.pwar, g.kx, g.ky, g.mx, g.my, g.ki,
              g.white);
  }
  std::uint32_t At(int x, int y) const { return pixels[y * pitch + x] & 0xFFFFFF; }

  AssetDir assets;
  GameState g;
  std::vector<std::uint32_t> pixels;
  int pitch = 0;
  std::vector<DrawnText> texts;
};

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
  g.ami = 5;  // hole 5 at (423, 288): the highlight shows only beside the cell
  g.point = -7;
  g.mx = 600;
  g.my = 100;
  Draw();
  EXPECT_EQ(At(421, 350), kHighlightColor);
  EXPECT_EQ(At(425, 350), HoleColor(0));
  EXPECT_EQ(At(600, 89), kPointerUp) << "raised frame at (mx, my - 11)";
  g.ki = 3;
  Draw();
  EXPECT_EQ(At(598, 85), kPointerDown) << "striking frame at (mx - 2, my - 15)";
  std::vector<std::string> lines;
  for (const DrawnText& t : texts) lines.push_back(t.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"3", "2", "1", "-1", "残り30秒00", "現在-7点"}));
  EXPECT_EQ(texts[3].x, 83);
  EXPECT_EQ(texts[3].y, 127);
}

}  // namespace
