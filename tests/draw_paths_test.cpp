// Drawing that the platform does in more than one way for speed must look the same
// whichever way it takes: the clear that an opaque full-screen picture makes needless,
// and sprite-sheet cells cut out of a wider picture.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "fixture.h"
#include "platform/headless.h"

namespace {

using fixture::kMagenta;

class DrawPaths : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(platform_.started()); }
  int Load(const char* name, int w, int h, const fixture::Pixels& pixel) { return dir_.LoadPicture(name, w, h, pixel); }
  std::uint32_t At(int x, int y) const { return frame_.At(x, y); }

  fixture::AssetDir dir_;
  fixture::FrameCopy frame_;
  fixture::HeadlessPlatform platform_{{{}, [this](const PresentedFrame& frame) { frame_.Take(frame); }}};
};

TEST_F(DrawPaths, ClearHoldsUnlessAnOpaquePictureCoversTheScreen) {
  auto stripes = [](int x, int) { return x % 2 ? 0x123456u : kMagenta; };
  int screen = Load("screen.bmp", 800, 600, stripes);
  int small = Load("small.bmp", 700, 600, stripes);

  for (int frame = 0; frame < 2; ++frame) {  // opaque, whole screen: the key colour shows
    ClearScreen();
    DrawImage(0, 0, screen, 0);
    Flip();
    EXPECT_EQ(At(0, 0), kMagenta);
    EXPECT_EQ(At(799, 599), 0x123456u);
  }
  ClearScreen();  // with transparency: the keyed pixels show the clear
  DrawImage(0, 0, screen, 1);
  Flip();
  EXPECT_EQ(At(0, 0), 0u);
  EXPECT_EQ(At(1, 0), 0x123456u);
  ClearScreen();  // shifted, so it leaves a strip: that strip is cleared
  DrawImage(5, 0, screen, 0);
  Flip();
  EXPECT_EQ(At(4, 300), 0u);
  EXPECT_EQ(At(5, 300), kMagenta);
  ClearScreen();  // narrower than the field
  DrawImage(0, 0, small, 0);
  Flip();
  EXPECT_EQ(At(750, 300), 0u);
  ClearScreen();  // something drawn before the picture is covered by it
  DrawImageRect(0, 0, 1, 0, 10, 10, small, 0);
  DrawImage(0, 0, screen, 0);
  Flip();
  EXPECT_EQ(At(0, 0), kMagenta);
  ClearScreen();  // nothing drawn at all
  Flip();
  for (int y = 0; y < 600; y += 7)
    for (int x = 0; x < 800; x += 7) ASSERT_EQ(At(x, y), 0u) << x << "," << y;
}

TEST_F(DrawPaths, SheetCellsDrawTheSameEveryTimeAndClipAtTheEdges) {
  constexpr int kCell = 40;
  auto sheetPixel = [](int x, int y) -> std::uint32_t {
    return (x + 2 * y) % 5 == 0 ? kMagenta : 0x010000u * (x % 256) + 0x0100u * (y * 3 % 256) + 0x11u;
  };
  int sheet = Load("sheet.bmp", 3 * kCell, kCell, sheetPixel);
  struct Place {
    int x, y, cell;
  };
  // Each cell twice (once made, once kept), and cells partly off every edge.
  for (Place at : {Place{100, 100, 1}, {100, 100, 1}, {300, 200, 2}, {300, 200, 2}, {-15, -7, 1}, {780, 590, 1},
                   {-39, 300, 0}, {400, 599, 2}, {-40, 300, 1}}) {
    ClearScreen();
    DrawImageRect(at.x, at.y, kCell * at.cell, 0, kCell, kCell, sheet, 1);
    Flip();
    for (int y = at.y - 2; y < at.y + kCell + 2; ++y) {
      for (int x = at.x - 2; x < at.x + kCell + 2; ++x) {
        if (x < 0 || y < 0 || x >= 800 || y >= 600) continue;
        bool inside = x >= at.x && x < at.x + kCell && y >= at.y && y < at.y + kCell;
        std::uint32_t want = inside ? sheetPixel(x - at.x + kCell * at.cell, y - at.y) : 0u;
        if (want == kMagenta) want = 0;
        ASSERT_EQ(At(x, y), want) << "cell " << at.cell << " at " << at.x << "," << at.y << ": pixel " << x << ","
                                  << y;
      }
    }
  }
}

}  // namespace
