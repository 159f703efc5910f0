// Reads the pictures the game ships for the tests and the tools that look at them: the
// uncompressed 24-bit BMPs that every loader takes. Anything else is refused with the
// reason, so that a check of the art can say what is wrong with a file.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct BmpImage {
  int width = 0, height = 0;
  bool topDown = false;                // rows stored top first (a negative height)
  std::vector<std::uint32_t> pixels;   // 0xRRGGBB, top row first
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

inline bool ReadBmp(const std::string& path, BmpImage* image, std::string* reason) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u16 = [&](std::size_t at) { return static_cast<std::uint32_t>(d[at] | d[at + 1] << 8); };
  auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  auto refuse = [&](const std::string& why) {
    *reason = path + ": " + why;
    return false;
  };
  if (!in && d.empty()) return refuse("cannot be read");
  if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') return refuse("not a BMP");
  if (u32(2) != d.size())
    return refuse("its size field says " + std::to_string(u32(2)) + " bytes, not " + std::to_string(d.size()));
  if (u32(14) < 40) return refuse("an old info header");
  if (u16(26) != 1 || u16(28) != 24) return refuse("not 24 bits per pixel");
  if (u32(30) != 0) return refuse("compressed");
  std::uint32_t offset = u32(10);
  int width = static_cast<std::int32_t>(u32(18)), height = static_cast<std::int32_t>(u32(22));
  if (width <= 0 || height == 0 || width > 1 << 16 || std::abs(height) > 1 << 16) return refuse("an odd size");
  image->topDown = height < 0;
  height = std::abs(height);
  std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  if (offset + stride * height > d.size()) return refuse("its pixels are cut short");
  image->width = width;
  image->height = height;
  image->pixels.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = &d[offset + stride * (image->topDown ? y : height - 1 - y)];
    for (int x = 0; x < width; ++x)
      image->pixels[static_cast<std::size_t>(y) * width + x] = row[3 * x + 2] << 16 | row[3 * x + 1] << 8 | row[3 * x];
  }
  return true;
}
