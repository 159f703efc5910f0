#include "asset_file.h"

#include <filesystem>
#include <fstream>

namespace {

constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
constexpr std::int64_t kMaxSide = 8192;  // far above any picture the game draws

std::int32_t ReadLittleEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[at + i];
  return size == 2 ? static_cast<std::int16_t>(value) : static_cast<std::int32_t>(value);
}

}  // namespace

bool ReadAssetFile(const char* path, std::vector<std::uint8_t>* bytes, std::string* reason) {
  std::error_code error;
  auto status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status)) {
    *reason = "no such file";
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    *reason = "not a regular file";
    return false;
  }
  std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size == 0 || size > kMaxFileBytes) {
    *reason = error ? error.message() : size == 0 ? "empty file" : "file too large";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  bytes->resize(size);
  if (!in || !in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(size))) {
    *reason = "cannot read the file";
    return false;
  }
  return true;
}

SDL_Surface* DecodeBmp(const std::vector<std::uint8_t>& bytes, std::string* reason) {
  // SDL allocates what the header asks for before it reads a pixel, so check the size first.
  if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M') {
    *reason = "not a BMP image";
    return nullptr;
  }
  std::int32_t infoSize = ReadLittleEndian(bytes, 14, 4);
  int field = infoSize == 12 ? 2 : 4;  // the old OS/2 header has 16-bit sides
  std::int64_t width = ReadLittleEndian(bytes, 18, field);
  std::int64_t height = ReadLittleEndian(bytes, 18 + field, field);
  if (width <= 0 || height == 0 || width > kMaxSide || height > kMaxSide || height < -kMaxSide) {
    *reason = "image size " + std::to_string(width) + " x " + std::to_string(height) + " out of range";
    return nullptr;
  }
  SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* surface = in ? SDL_LoadBMP_RW(in, 1) : nullptr;
  if (!surface) *reason = SDL_GetError();
  return surface;
}

namespace {

// The common case, an uncompressed 24-bit BMP, streamed row by row straight into a surface
// of the wanted 4-byte format: no copy of the file, no intermediate surface and no SDL
// conversion. Where fresh memory is dear (each new page costs a fault) that takes a third
// off the time to load a picture. nullptr for anything else, which takes the general path.
SDL_Surface* StreamBmp24(const char* path, Uint32 format) {
  if (SDL_BYTESPERPIXEL(format) != 4 || SDL_ISPIXELFORMAT_ALPHA(format)) return nullptr;
  std::error_code error;
  std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size < 54 || size > kMaxFileBytes || !std::filesystem::is_regular_file(path, error)) return nullptr;
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> header(54);
  if (!in.read(reinterpret_cast<char*>(header.data()), 54) || header[0] != 'B' || header[1] != 'M') return nullptr;
  std::int64_t offset = static_cast<std::uint32_t>(ReadLittleEndian(header, 10, 4));
  std::int32_t infoSize = ReadLittleEndian(header, 14, 4);
  std::int64_t width = ReadLittleEndian(header, 18, 4), height = ReadLittleEndian(header, 22, 4);
  if (infoSize < 40 || ReadLittleEndian(header, 26, 2) != 1 || ReadLittleEndian(header, 28, 2) != 24 ||
      ReadLittleEndian(header, 30, 4) != 0 || width <= 0 || width > kMaxSide || height == 0 || height > kMaxSide ||
      height < -kMaxSide)
    return nullptr;
  bool bottomUp = height > 0;
  int w = static_cast<int>(width), h = static_cast<int>(bottomUp ? height : -height);
  std::int64_t rowBytes = (width * 3 + 3) & ~std::int64_t{3};
  if (offset < 14 + infoSize || offset + rowBytes * h > static_cast<std::int64_t>(size) || !in.seekg(offset))
    return nullptr;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
  if (!surface) return nullptr;
  const SDL_PixelFormat* f = surface->format;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes));
  for (int y = 0; y < h; ++y) {
    if (!in.read(reinterpret_cast<char*>(row.data()), rowBytes)) {
      SDL_FreeSurface(surface);
      return nullptr;
    }
    auto* out = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(surface->pixels) +
                                          (bottomUp ? h - 1 - y : y) * surface->pitch);
    const std::uint8_t* pixel = row.data();
    for (int x = 0; x < w; ++x, pixel += 3) {
      out[x] = (static_cast<Uint32>(pixel[2]) << f->Rshift) | (static_cast<Uint32>(pixel[1]) << f->Gshift) |
               (static_cast<Uint32>(pixel[0]) << f->Bshift);
    }
  }
  return surface;
}

}  // namespace

SDL_Surface* LoadBmpFile(const char* path, std::string* reason) {
  std::vector<std::uint8_t> bytes;
  return ReadAssetFile(path, &bytes, reason) ? DecodeBmp(bytes, reason) : nullptr;
}

SDL_Surface* LoadBmpFileAs(const char* path, Uint32 format, std::string* reason) {
  if (SDL_Surface* fast = StreamBmp24(path, format)) return fast;
  std::vector<std::uint8_t> bytes;
  if (!ReadAssetFile(path, &bytes, reason)) return nullptr;
  SDL_Surface* loaded = DecodeBmp(bytes, reason);
  SDL_Surface* converted = loaded ? SDL_ConvertSurfaceFormat(loaded, format, 0) : nullptr;
  if (loaded && !converted) *reason = SDL_GetError();
  SDL_FreeSurface(loaded);
  return converted;
}

bool CheckWav(const std::vector<std::uint8_t>& bytes, std::string* reason) {
  SDL_AudioSpec spec;
  Uint8* samples = nullptr;
  Uint32 length = 0;
  SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!in || !SDL_LoadWAV_RW(in, 1, &spec, &samples, &length)) {
    *reason = SDL_GetError();
    return false;
  }
  SDL_FreeWAV(samples);
  return true;
}
