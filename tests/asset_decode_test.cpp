// The decoders behind LoadImage and LoadSound on hostile bytes: every file kept under
// tests/fuzz/regressions/ (inputs the fuzzer once broke us with) is refused with a reason
// before SDL allocates the picture or the samples its header claims; and the pictures that
// are decoded without SDL's loader come out as it would load them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "fixture.h"
#include "platform/asset_file.h"

namespace {

std::size_t g_largestRequest = 0;

void* CountingMalloc(std::size_t size) {
  g_largestRequest = std::max(g_largestRequest, size);
  return std::malloc(size);
}
void* CountingCalloc(std::size_t count, std::size_t size) {
  g_largestRequest = std::max(g_largestRequest, count * size);
  return std::calloc(count, size);
}
void* CountingRealloc(void* memory, std::size_t size) {
  g_largestRequest = std::max(g_largestRequest, size);
  return std::realloc(memory, size);
}

TEST(AssetDecode, FuzzRegressionsAreRefusedWithoutHugeAllocations) {
  // SDL's default allocator is the C library's, so these may free what it allocated.
  ASSERT_EQ(SDL_SetMemoryFunctions(CountingMalloc, CountingCalloc, CountingRealloc, std::free), 0);
  std::filesystem::path dir = std::filesystem::path(QUIBBET_SOURCE_DIR) / "tests/fuzz/regressions";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string path = entry.path().string();
    SCOPED_TRACE(entry.path().filename().string());
    std::vector<std::uint8_t> bytes;
    std::string reason;
    ASSERT_TRUE(ReadAssetFile(path.c_str(), &bytes, &reason)) << reason;
    ++files;
    g_largestRequest = 0;
    reason.clear();
    SDL_Surface* image = DecodeBmp(bytes, SDL_PIXELFORMAT_RGB888, &reason);
    EXPECT_EQ(image, nullptr);
    EXPECT_NE(reason, "");
    SDL_FreeSurface(image);
    reason.clear();
    EXPECT_FALSE(CheckWav(bytes, &reason));
    EXPECT_NE(reason, "");
    EXPECT_LT(g_largestRequest, 1u << 20) << "bytes asked of SDL for a " << bytes.size() << "-byte file";
  }
  EXPECT_GE(files, 3);
}

// 24-bit pictures are decoded by our own loop, everything else by SDL's loader: both must
// give the same picture. Odd widths have row padding; a negative height is stored top down.
TEST(AssetDecode, TwentyFourBitPicturesDecodeAsSdlLoadsThem) {
  struct Shape {
    int w, h;
    bool topDown;
  };
  const Shape kShapes[] = {{1, 1, false}, {2, 3, false}, {3, 2, true}, {5, 4, false}, {7, 5, true}, {64, 3, false}};
  const Uint32 kFormats[] = {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGR888};
  for (const Shape& shape : kShapes) {
    std::vector<std::uint8_t> bytes =
        fixture::Bmp(shape.w, shape.h, [](int x, int y) { return 0x123456u * (x + 1) + 0x0A0B0Cu * y; });
    if (shape.topDown) {  // the same rows, top first
      int row = (shape.w * 3 + 3) & ~3;
      std::vector<std::uint8_t> flipped(bytes.begin(), bytes.begin() + 54);
      for (int y = shape.h - 1; y >= 0; --y)
        flipped.insert(flipped.end(), bytes.begin() + 54 + y * row, bytes.begin() + 54 + (y + 1) * row);
      std::int32_t height = -shape.h;
      std::memcpy(flipped.data() + 22, &height, 4);
      bytes = flipped;
    }
    for (Uint32 format : kFormats) {
      SCOPED_TRACE(std::to_string(shape.w) + " x " + std::to_string(shape.h) + (shape.topDown ? " top down " : " ") +
                   SDL_GetPixelFormatName(format));
      std::string reason;
      SDL_Surface* ours = DecodeBmp(bytes, format, &reason);
      ASSERT_NE(ours, nullptr) << reason;
      SDL_Surface* loaded = SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
      ASSERT_NE(loaded, nullptr) << SDL_GetError();
      SDL_Surface* sdls = SDL_ConvertSurfaceFormat(loaded, format, 0);
      ASSERT_EQ(ours->format->format, format);
      ASSERT_EQ(ours->w, sdls->w);
      ASSERT_EQ(ours->h, sdls->h);
      for (int y = 0; y < ours->h; ++y)
        EXPECT_EQ(std::memcmp(static_cast<Uint8*>(ours->pixels) + y * ours->pitch,
                              static_cast<Uint8*>(sdls->pixels) + y * sdls->pitch, ours->w * 4),
                  0)
            << "row " << y;
      SDL_FreeSurface(ours);
      SDL_FreeSurface(sdls);
      SDL_FreeSurface(loaded);
    }
  }
}

}  // namespace
