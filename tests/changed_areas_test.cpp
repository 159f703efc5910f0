// Flip draws and shows only the areas where a frame differs from the one before. Every
// frame must still be, pixel for pixel, what drawing it whole gives: each sequence below
// runs twice, once drawn whole (the reference) and once by changed areas, and the frames
// are compared.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/headless.h"
#include "replay_player.h"

namespace {

using fixture::kMagenta;

long Area(const std::vector<ChangedArea>& areas) {
  long sum = 0;
  for (const ChangedArea& a : areas) sum += static_cast<long>(a.w) * a.h;
  return sum;
}

// Frames drawn straight through the platform, each a step of the table below.
class ChangedAreas : public ::testing::Test {
 protected:
  struct Step {
    const char* what;
    std::function<void()> draw;  // ends with the frame's drawing; Flip follows
    long maxArea;                // at most this many pixels drawn anew (-1: any)
  };

  // Runs the steps from a fresh start, keeping each frame's pixels and changed areas.
  void Run(const std::vector<Step>& steps, bool whole, std::vector<std::vector<std::uint32_t>>* pixels,
           std::vector<std::vector<ChangedArea>>* changed) {
    HeadlessConfig config;
    config.onFlip = [&](const PresentedFrame& f) {
      pixels->emplace_back(600 * 800);
      for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) pixels->back()[y * 800 + x] = f.Pixel(x, y);
      changed->push_back(f.changed);
    };
    config.composeWhole = whole;
    fixture::HeadlessPlatform platform(config);
    ASSERT_TRUE(platform.started());
    // A background with no two neighbours alike; keyed sprites with holes and edges.
    background_ = dir_.LoadPicture("bg.bmp", 800, 600, [](int x, int y) { return static_cast<std::uint32_t>(x * 7919 ^ y * 104729) & 0xFFFFFF; });
    sprite_ = dir_.LoadPicture("a.bmp", 40, 40, [](int x, int y) { return (x + y) % 7 == 0 ? kMagenta : 0x102030u * (x % 5) + 0x111111u * (y % 3); });
    other_ = dir_.LoadPicture("b.bmp", 50, 30, [](int x, int y) { return x % 9 == 4 ? kMagenta : 0x800000u + 0x000400u * x + 0x04u * y; });
    sheet_ = dir_.LoadPicture("sheet.bmp", 3 * 40, 40, [](int x, int y) { return (x * y) % 11 == 0 ? kMagenta : 0x010101u * (x + y); });
    for (const Step& step : steps) {
      step.draw();
      Flip();
    }
  }

  fixture::AssetDir dir_;
  int background_ = -1, sprite_ = -1, other_ = -1, sheet_ = -1;
};

TEST_F(ChangedAreas, EveryFrameIsWhatDrawingItWholeGives) {
  constexpr std::uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000;
  auto scene = [this](int ax, int ay, int bx, int by, bool aFirst, const char* text, std::uint32_t colour) {
    ClearScreen();
    DrawImage(0, 0, background_, 0);
    if (aFirst) DrawImageRect(ax, ay, 0, 0, 40, 40, sprite_, 1);
    DrawImageRect(bx, by, 0, 0, 50, 30, other_, 1);
    if (!aFirst) DrawImageRect(ax, ay, 0, 0, 40, 40, sprite_, 1);
    DrawText(580, 5, text, colour);
  };
  const std::vector<Step> steps = {
      {"the first frame", [&] { scene(100, 100, 120, 110, true, "残り59秒98", kWhite); }, -1},
      {"the same again", [&] { scene(100, 100, 120, 110, true, "残り59秒98", kWhite); }, 0},
      {"the overlapping sprites swap order", [&] { scene(100, 100, 120, 110, false, "残り59秒98", kWhite); }, 60 * 60},
      {"a sprite partly off the top left", [&] { scene(-15, -7, 120, 110, false, "残り59秒98", kWhite); }, 2 * 60 * 60},
      {"the sprite wholly off the field", [&] { scene(820, 100, 120, 110, false, "残り59秒98", kWhite); }, 40 * 40},
      {"a sprite partly off the bottom right", [&] { scene(780, 590, 120, 110, false, "残り59秒98", kWhite); }, 40 * 40},
      {"the text changes colour", [&] { scene(780, 590, 120, 110, false, "残り59秒98", kRed); }, 120 * 20},
      {"one character of the text changes", [&] { scene(780, 590, 120, 110, false, "残り59秒96", kRed); }, 60 * 60},
      {"the same picture drawn opaque",
       [&] {
         scene(780, 590, 120, 110, false, "残り59秒96", kRed);
         DrawImage(300, 300, sprite_, 0);
       },
       64 * 64},
      {"no background: the clear shows", [&] {
         ClearScreen();
         DrawImage(200, 200, sprite_, 1);
       }, -1},
      {"drawn over the last frame without a clear", [&] { DrawImageRect(300, 300, 0, 0, 50, 30, other_, 1); }, 50 * 30},
      {"and again", [&] { DrawImageRect(310, 305, 0, 0, 50, 30, other_, 1); }, 50 * 30},
      {"cleared twice: what came before the second clear is gone",
       [&] {
         scene(100, 100, 120, 110, true, "残り59秒98", kWhite);
         ClearScreen();
         DrawImage(0, 0, background_, 0);
         DrawImageRect(400, 400, 40, 0, 40, 40, sheet_, 1);
       },
       -1},
      {"another cell of the sheet, and one cut across cells",
       [&] {
         ClearScreen();
         DrawImage(0, 0, background_, 0);
         DrawImageRect(400, 400, 80, 0, 40, 40, sheet_, 1);
         DrawImageRect(500, 100, 20, 5, 40, 30, sheet_, 1);
       },
       2 * 64 * 64},
      {"a clear alone", [&] { ClearScreen(); }, -1},
      {"the first frame again", [&] { scene(100, 100, 120, 110, true, "残り59秒98", kWhite); }, -1},
  };
  std::vector<std::vector<std::uint32_t>> reference, pixels;
  std::vector<std::vector<ChangedArea>> wholeAreas, changed;
  Run(steps, true, &reference, &wholeAreas);
  Run(steps, false, &pixels, &changed);
  ASSERT_EQ(pixels.size(), steps.size());
  ASSERT_EQ(reference.size(), steps.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    for (size_t at = 0; at < pixels[i].size(); ++at)
      ASSERT_EQ(pixels[i][at], reference[i][at]) << steps[i].what << ": pixel " << at % 800 << "," << at / 800;
    if (steps[i].maxArea >= 0) {
      EXPECT_LE(Area(changed[i]), steps[i].maxArea) << steps[i].what;
    }
    for (const ChangedArea& a : changed[i])
      EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.w > 0 && a.h > 0 && a.x + a.w <= 800 && a.y + a.h <= 600) << steps[i].what;
  }
}

// A 64-bit hash of each row of a frame: a whole round's frames cannot all be kept.
std::vector<std::uint64_t> RowHashes(const PresentedFrame& f) {
  std::vector<std::uint64_t> rows(600);
  for (int y = 0; y < 600; ++y) {
    // Four interleaved FNV-1a lanes: one chain of multiplies would be the test's slowest part.
    std::uint64_t h[4] = {1469598103934665603ull, 1, 2, 3};
    const std::uint32_t* row = f.pixels + y * f.pitch;
    for (int x = 0; x < 800; ++x) h[x % 4] = (h[x % 4] ^ (row[x] & 0xFFFFFF)) * 1099511628211ull;
    rows[y] = h[0] ^ (h[1] * 3) ^ (h[2] * 5) ^ (h[3] * 7);
  }
  return rows;
}

// The scripted player's round, replayed on the game's own art: clicks, the hover
// highlight, a moving pointer, the banners, the token and rapid-hit mode.
TEST(ChangedAreasRound, EveryFrameOfAReplayedRoundIsWhatDrawingItWholeGives) {
  constexpr long long kSeed = 1700000000;
  const replay::Demo demo = replay::RecordDemo(kSeed);
  const replay::Player& played = demo.player;
  ASSERT_FALSE(played.presses.empty());
  ASSERT_FALSE(played.catchFrames.empty());
  bool rapid = false, banner = false, endBanner = false;
  for (const replay::Seen& s : played.seen) rapid |= s.barRapid, banner |= s.banner >= 0, endBanner |= s.endBanner;
  ASSERT_TRUE(rapid && banner && endBanner);

  std::vector<std::vector<std::uint64_t>> reference;
  reference.reserve(demo.frames);
  ASSERT_EQ(replay::PlayDemo(demo, kSeed, [&](const PresentedFrame& f) { reference.push_back(RowHashes(f)); }, true),
            demo.frames);
  int frame = 0, partial = 0;
  long drawn = 0;
  std::string firstDifference;
  ASSERT_EQ(replay::PlayDemo(demo, kSeed,
                             [&](const PresentedFrame& f) {
                               std::vector<std::uint64_t> rows = RowHashes(f);
                               for (int y = 0; y < 600 && firstDifference.empty(); ++y)
                                 if (rows[y] != reference[frame][y])
                                   firstDifference = "frame " + std::to_string(frame) + ", row " + std::to_string(y);
                               long area = Area(f.changed);
                               drawn += area;
                               partial += area < 800 * 600;
                               ++frame;
                             }),
            demo.frames);
  EXPECT_EQ(firstDifference, "");
  // Not a vacuous pass: most frames draw only a small part of the field.
  EXPECT_GT(partial, demo.frames * 9 / 10);
  EXPECT_LT(drawn / demo.frames, 800 * 600 / 10);
}

}  // namespace
