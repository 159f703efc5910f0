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

SDL_Surface* LoadBmpFile(const char* path, std::string* reason) {
  std::vector<std::uint8_t> bytes;
  return ReadAssetFile(path, &bytes, reason) ? DecodeBmp(bytes, reason) : nullptr;
}

bool CheckWav(const std::vector<std::uint8_t>& bytes, std::string* reason) {
  // By default SDL plays whatever part of a cut-off file is there; a damaged file is refused.
  SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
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
