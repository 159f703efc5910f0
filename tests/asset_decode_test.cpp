// The decoders behind LoadImage and LoadSound on hostile bytes: every file kept under
// tests/fuzz/regressions/ (inputs the fuzzer once broke us with) is refused with a reason
// before SDL allocates the picture or the samples its header claims.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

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
    SDL_Surface* image = DecodeBmp(bytes, &reason);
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

}  // namespace
