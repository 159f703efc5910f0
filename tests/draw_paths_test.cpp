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
  void SetUp() override {
    SetScreenMode(800, 600, 32, 60);
    UseHeadlessBackend({{}, [this](const PresentedFrame& frame) {
                          pixels_.assign(frame.pixels, frame.pixels + frame.pitch * 600);
                          pitch_ = frame.pitch;
                        }});
    ASSERT_EQ(InitPlatform(), 0);
  }
  void TearDown() override { ShutDownPlatform(); }

  int Load(const char* name, int w, int h, const std::function<std::uint32_t(int, int)>& pixel) {
    std::string path = dir_.Path(name);
    fixture::WriteFile(path, fixture::Bmp(w, h, pixel));
    return LoadImage(path.c_str());
  }
  std::uint32_t At(int x, int y) const { return pixels_[y * pitch_ + x] & 0xFFFFFF; }

  fixture::AssetDir dir_;
  std::vector<std::uint32_t> pixels_;
  int pitch_ = 0;
};

TEST_F(DrawPaths, ClearHoldsUnlessAnOpaquePictureCoversTheScreen) {
  SetTransparentColor(255, 0, 255);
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
  ClearScreen();  // narrower than the screen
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

}  // namespace
