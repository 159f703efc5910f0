// The field's box in a window of another size: where it goes, how a point maps back, and
// that scaling only the changed areas gives the same picture as scaling the whole.
#include "platform/letterbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>

namespace {

// Checks the geometry and pixel scaling that fit an 800x600 field into a window of another size.
// The geometry tests feed tables of sizes to FitBox, SharpScale, ToField and OpeningScale and
// compare exact integers. The pixel tests fill a field with seeded noise, scale it through
// ScaledWhole, and compare the window with the field, with a separate floating-point blend, or
// with a second window updated in part. The box from FitBox links the steps: the same box has to
// go to the scaling, the point mapping and the area mapping.
constexpr int kW = 800, kH = 600;

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The surface frees itself through its deleter. Its format is 32 bits a pixel with the top byte
// unused, which Pixel and the byte comparison in SamePixels rely on.
Surface NewSurface(int w, int h) {
  return Surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888), &SDL_FreeSurface);
}

// The pitch is in bytes and may exceed w * 4, so the row is found on a byte pointer before the
// cast. There is no bounds check: x and y must lie inside the surface.
Uint32& Pixel(SDL_Surface* s, int x, int y) {
  return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x];
}

// The same seed and area give the same pixels, so runs repeat; another seed changes the content.
// The mask keeps the unused top byte zero.
void Noise(SDL_Surface* s, const SDL_Rect& area, unsigned seed) {
  std::mt19937 random(seed);
  for (int y = area.y; y < area.y + area.h; ++y)
    for (int x = area.x; x < area.x + area.w; ++x) Pixel(s, x, y) = random() & 0xFFFFFF;
}

// The window, black, with the whole field scaled into its box.
Surface ScaledWhole(SDL_Surface* field, int windowW, int windowH) {
  Surface window = NewSurface(windowW, windowH);
  // The bars lie outside the box that is scaled below, so their colour comes from this fill.
  SDL_FillRect(window.get(), nullptr, 0);
  const SDL_Rect box = FitBox(kW, kH, windowW, windowH);
  ScaleArea(field, window.get(), box, box);
  return window;
}

// Both surfaces must have the same size. Rows are compared by w * 4 bytes, leaving out any padding
// up to the pitch; the bars count too.
bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
  for (int y = 0; y < a->h; ++y)
    if (std::memcmp(&Pixel(a, 0, y), &Pixel(b, 0, y), a->w * 4) != 0) return false;
  return true;
}

// The tighter side sets the scale: 1920x1080 allows 2.4 across but 1.8 down, giving 1440x1080 with
// (1920 - 1440) / 2 = 240 at the left. An odd remainder rounds down: 1700x1300 leaves 25 rows, so
// y is 12. Sharpness belongs to the box, not the window: 1000x600 is sharp because its box is
// 800x600.
TEST(Letterbox, TheLargestBoxOfTheFieldsShapeCentred) {
  struct Case {
    int w, h;
    SDL_Rect box;
    bool sharp;
  } cases[] = {
      {800, 600, {0, 0, 800, 600}, true},       {1600, 1200, {0, 0, 1600, 1200}, true},
      {1200, 900, {0, 0, 1200, 900}, false},    {1920, 1080, {240, 0, 1440, 1080}, false},
      {1000, 600, {100, 0, 800, 600}, true},    {800, 1000, {0, 200, 800, 600}, true},
      {1700, 1300, {0, 12, 1700, 1275}, false}, {401, 300, {0, 0, 400, 300}, false},
      {3840, 2160, {480, 0, 2880, 2160}, false}, {2400, 1800, {0, 0, 2400, 1800}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const SDL_Rect box = FitBox(kW, kH, c.w, c.h);
    EXPECT_EQ(box.x, c.box.x);
    EXPECT_EQ(box.y, c.box.y);
    EXPECT_EQ(box.w, c.box.w);
    EXPECT_EQ(box.h, c.box.h);
    EXPECT_EQ(SharpScale(box, kW, kH), c.sharp);
  }
}

// Points in the bars must round down, not towards zero. At 1920x1080, x = 239 is one pixel left of
// the box: -1 * 800 / 1440 is about -0.56 and must give -1, since 0 would count as the field's
// first column.
TEST(Letterbox, APointMapsBackToTheFieldAndTheBarsLieOutsideIt) {
  struct Case {
    int windowW, windowH, x, y, fieldX, fieldY;
  } cases[] = {
      {800, 600, 0, 0, 0, 0},          {800, 600, 799, 599, 799, 599},   {800, 600, 800, -1, 800, -1},
      {800, 600, 123, 456, 123, 456},  {1600, 1200, 1599, 1199, 799, 599}, {1600, 1200, 3, 5, 1, 2},
      {1200, 900, 1199, 899, 799, 599}, {1200, 900, 300, 150, 200, 100},
      {1920, 1080, 240, 0, 0, 0},       {1920, 1080, 239, 540, -1, 300},   {1920, 1080, 0, 0, -134, 0},
      {1920, 1080, 1679, 1079, 799, 599}, {1920, 1080, 1680, 10, 800, 5},
      {800, 1000, 10, 199, 10, -1},     {800, 1000, 10, 800, 10, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.windowW) + "x" + std::to_string(c.windowH) + " at " + std::to_string(c.x) + "," +
                 std::to_string(c.y));
    const SDL_Point p = ToField(FitBox(kW, kH, c.windowW, c.windowH), kW, kH, c.x, c.y);
    EXPECT_EQ(p.x, c.fieldX);
    EXPECT_EQ(p.y, c.fieldY);
  }
}

TEST(Letterbox, WholeScalesArePixelSharpOthersSmoothed) {
  Surface field = NewSurface(kW, kH);
  Noise(field.get(), {0, 0, kW, kH}, 1);
  Surface twice = ScaledWhole(field.get(), 1600, 1200);
  for (int y = 0; y < 1200; ++y)
    for (int x = 0; x < 1600; ++x)
      ASSERT_EQ(Pixel(twice.get(), x, y), Pixel(field.get(), x / 2, y / 2)) << x << "," << y;
  // At 1.5× a pixel between a black and a white one is grey, not either.
  SDL_FillRect(field.get(), nullptr, 0);
  SDL_Rect white{0, 0, 1, kH};
  SDL_FillRect(field.get(), &white, 0xFFFFFF);
  Surface half = ScaledWhole(field.get(), 1200, 900);
  // Window column 1 has its centre at 1.5 * 800 / 1200 - 0.5 = 0.5 in the field, halfway between
  // white column 0 and black column 1.
  const Uint32 between = Pixel(half.get(), 1, 10) & 0xFF;
  EXPECT_GT(between, 0u);
  EXPECT_LT(between, 0xFFu);
}

// Each smoothed pixel is its four nearest field pixels blended by where its centre falls
// among theirs, to within the rounding of the weights (1/256) and of the two blends.
TEST(Letterbox, SmoothedPixelsBlendTheirFourFieldPixelsByDistance) {
  Surface field = NewSurface(kW, kH);
  Noise(field.get(), {0, 0, kW, kH}, 4);
  // Two enlargements, a box at scale 1 between bars, where the blend comes down to one field
  // pixel, and a reduction to 0.7.
  const int sizes[][2] = {{1200, 900}, {1920, 1080}, {1000, 600}, {560, 420}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
    Surface window = ScaledWhole(field.get(), size[0], size[1]);
    const SDL_Rect box = FitBox(kW, kH, size[0], size[1]);
    auto source = [](int d, int boxSize, int fieldSize, int* first, int* second, double* t) {
      // Pixel centres are mapped, hence the two halves. At the edges the result can leave the
      // field: for d = 0 at 1200 wide it is about -0.17, clamped to 0, and for d = 1199 about
      // 799.17, clamped to 799, where second stays 799 too.
      const double s = std::clamp((d + 0.5) * fieldSize / boxSize - 0.5, 0.0, fieldSize - 1.0);
      *first = static_cast<int>(s), *second = std::min(*first + 1, fieldSize - 1), *t = s - *first;
    };
    int worst = 0;
    for (int y = box.y; y < box.y + box.h; y += 3)
      for (int x = box.x; x < box.x + box.w; x += 5) {
        int x0, x1, y0, y1;
        double tx, ty;
        source(x - box.x, box.w, kW, &x0, &x1, &tx);
        source(y - box.y, box.h, kH, &y0, &y1, &ty);
        // The three colour bytes are blended apart, so that no channel carries into the next.
        for (int shift = 0; shift < 24; shift += 8) {
          auto at = [&](int fx, int fy) { return static_cast<double>(Pixel(field.get(), fx, fy) >> shift & 0xFF); };
          const double top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * tx;
          const double bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * tx;
          const double want = top + (bottom - top) * ty;
          const int got = static_cast<int>(Pixel(window.get(), x, y) >> shift & 0xFF);
          worst = std::max(worst, static_cast<int>(std::lround(std::abs(got - want))));
        }
      }
    EXPECT_LE(worst, 2);
  }
}

// The window's first size: the desktop's scale rounded down, as far as the screen's usable
// area allows.
TEST(Letterbox, TheWindowOpensAtTheDesktopsWholeScaleThatFits) {
  // The scale never goes below 1, even where the field does not fit (640x480) or the usable area
  // is 0x0. Both sides must fit: 1599x1200 is one column short of scale 2. A desktop scale of 1e12
  // must give 1, not the 3 that would fit on 3840x2160.
  struct Case {
    double desktop;
    int usableW, usableH, scale;
  } cases[] = {
      {1, 3840, 2160, 1},    {2, 3840, 2160, 2},    {3, 3840, 2160, 3},  {1.5, 3840, 2160, 1},
      {2.75, 3840, 2160, 2}, {1.99, 3840, 2160, 1}, {3, 2000, 1600, 2},  {2, 1600, 1200, 2},
      {2, 1599, 1200, 1},    {2, 1920, 1040, 1},    {2, 1024, 768, 1},   {1, 640, 480, 1},
      {0, 3840, 2160, 1},    {4, 0, 0, 1},          {1e12, 3840, 2160, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.desktop) + " on " + std::to_string(c.usableW) + "x" + std::to_string(c.usableH));
    EXPECT_EQ(OpeningScale(c.desktop, kW, kH, c.usableW, c.usableH), c.scale);
  }
}

// The last frame scaled, then only the areas that changed: the same as the new frame
// scaled whole, at every kind of scale, areas at the edges included.
TEST(Letterbox, ScalingOnlyTheChangedAreasEqualsScalingTheWhole) {
  const SDL_Rect areas[] = {{0, 0, 1, 1}, {100, 200, 37, 21}, {799, 599, 1, 1}, {0, 300, 800, 3}, {400, 0, 2, 600}};
  const int sizes[][2] = {{1600, 1200}, {1200, 900}, {1920, 1080}, {560, 420}, {1366, 768}, {1000, 600}};
  for (const auto& size : sizes)
    for (const SDL_Rect& area : areas) {
      SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]) + ", area at " + std::to_string(area.x) +
                   "," + std::to_string(area.y));
      Surface field = NewSurface(kW, kH);
      Noise(field.get(), {0, 0, kW, kH}, 2);
      Surface window = ScaledWhole(field.get(), size[0], size[1]);
      Noise(field.get(), area, 3);
      const SDL_Rect box = FitBox(kW, kH, size[0], size[1]);
      // The mapped area must also take in window pixels that only blend with a changed neighbour.
      // At 1.5 times, field column 1 spans window 1.5 to 3, yet it also weighs in window columns 1
      // and 3, so a plainly scaled rectangle could leave stale edges.
      ScaleArea(field.get(), window.get(), box, ToWindow(box, kW, kH, area));
      Surface whole = ScaledWhole(field.get(), size[0], size[1]);
      EXPECT_TRUE(SamePixels(window.get(), whole.get()));
    }
}

}  // namespace
