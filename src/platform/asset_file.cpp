#include "asset_file.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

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
  // C's stdio, not a stream: iostream's locales would be a tenth of the web's program.
  std::FILE* in = std::fopen(path, "rb");
  bytes->resize(size);
  bool read = in && std::fread(bytes->data(), 1, size, in) == size;
  if (in) std::fclose(in);
  if (!read) *reason = "cannot read the file";
  return read;
}

namespace {

// The common case, 24 bits a pixel and uncompressed, is converted a row at a time: SDL's
// loader would make a 24-bit picture first and the conversion a second copy, each of them
// fresh memory, most of the game's start-up time spent on its pictures.
bool DecodeRgb24(const std::vector<std::uint8_t>& bytes, std::int64_t offset, int width, int height, bool topDown,
                 const SDL_PixelFormat& f, BmpRows* rows) {
  if (!rows->Begin(width, height)) return false;
  std::vector<Uint32> row(width);
  const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* from = bytes.data() + offset + rowBytes * (topDown ? y : height - 1 - y);
    for (int x = 0; x < width; ++x, from += 3)
      row[x] = (Uint32{from[2]} << f.Rshift) | (Uint32{from[1]} << f.Gshift) | (Uint32{from[0]} << f.Bshift);
    rows->Row(y, row.data());
  }
  return true;
}

// Everything else goes through SDL's loader and a conversion.
bool DecodeWithSdl(const std::vector<std::uint8_t>& bytes, Uint32 format, BmpRows* rows) {
  SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* loaded = in ? SDL_LoadBMP_RW(in, 1) : nullptr;
  SDL_Surface* converted = loaded ? SDL_ConvertSurfaceFormat(loaded, format, 0) : nullptr;
  SDL_FreeSurface(loaded);
  bool ok = converted && rows->Begin(converted->w, converted->h);
  for (int y = 0; ok && y < converted->h; ++y)
    rows->Row(y, reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(converted->pixels) +
                                                  y * converted->pitch));
  SDL_FreeSurface(converted);
  return ok;
}

// Rows into a picture of their own.
class SurfaceRows final : public BmpRows {
 public:
  explicit SurfaceRows(Uint32 format) : format_(format) {}
  bool Begin(int width, int height) override {
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format_);
    return surface != nullptr;
  }
  void Row(int y, const Uint32* pixels) override {
    std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch, pixels, surface->w * 4);
  }
  SDL_Surface* surface = nullptr;

 private:
  Uint32 format_;
};

}  // namespace

bool DecodeBmp(const std::vector<std::uint8_t>& bytes, Uint32 format, BmpRows* rows, std::string* reason) {
  // SDL allocates what the header asks for before it reads a pixel, so check the size first.
  if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M') {
    *reason = "not a BMP image";
    return false;
  }
  std::int32_t infoSize = ReadLittleEndian(bytes, 14, 4);
  if (infoSize < 12 || infoSize > static_cast<std::int64_t>(bytes.size()) - 14) {
    *reason = "header size " + std::to_string(infoSize) + " out of range";
    return false;
  }
  int field = infoSize == 12 ? 2 : 4;  // the old OS/2 header has 16-bit sides
  std::int64_t width = ReadLittleEndian(bytes, 18, field);
  std::int64_t height = ReadLittleEndian(bytes, 18 + field, field);
  if (width <= 0 || height == 0 || width > kMaxSide || height > kMaxSide || height < -kMaxSide) {
    *reason = "image size " + std::to_string(width) + " x " + std::to_string(height) + " out of range";
    return false;
  }
  // Uncompressed pixels must all be in the file, or a tiny file could claim 8192 x 8192.
  auto field32 = [&](std::size_t at, int size) -> std::int64_t {
    return at + size <= bytes.size() ? ReadLittleEndian(bytes, at, size) : 0;
  };
  std::int64_t bits = field32(field == 2 ? 24 : 28, 2) & 0xFFFF;
  std::int64_t compression = infoSize >= 20 ? field32(30, 4) : 0;  // the old header has none
  std::int64_t offset = static_cast<std::uint32_t>(field32(10, 4));
  std::int64_t rowBytes = (width * bits + 31) / 32 * 4;
  bool uncompressed = compression == 0 || compression == 3 || compression == 6;  // plain or bit fields
  if (uncompressed && offset + rowBytes * (height < 0 ? -height : height) > static_cast<std::int64_t>(bytes.size())) {
    *reason = "pixel data cut short";
    return false;
  }
  SDL_PixelFormat* target = SDL_AllocFormat(format);
  if (!target || target->BytesPerPixel != 4) {
    SDL_FreeFormat(target);
    *reason = "not a 32-bit pixel format";
    return false;
  }
  bool direct = target->Amask == 0 && target->Rloss == 0 && target->Gloss == 0 && target->Bloss == 0 &&
                infoSize >= 40 && bits == 24 && compression == 0 && offset >= 14 + infoSize;
  bool ok = direct ? DecodeRgb24(bytes, offset, static_cast<int>(width),
                                 static_cast<int>(height < 0 ? -height : height), height < 0, *target, rows)
                   : DecodeWithSdl(bytes, format, rows);
  SDL_FreeFormat(target);
  if (!ok) *reason = SDL_GetError();
  return ok;
}

SDL_Surface* DecodeBmp(const std::vector<std::uint8_t>& bytes, Uint32 format, std::string* reason) {
  SurfaceRows rows(format);
  if (DecodeBmp(bytes, format, &rows, reason)) return rows.surface;
  SDL_FreeSurface(rows.surface);
  return nullptr;
}

bool CheckWav(const std::vector<std::uint8_t>& bytes, std::string* reason) {
  // By default SDL plays whatever part of a cut-off file is there; a damaged file is refused.
  SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
  // SDL allocates a chunk's stated length before it reads it: walk the chunks first.
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    *reason = "not a WAV sound";
    return false;
  }
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    std::uint32_t length = static_cast<std::uint32_t>(ReadLittleEndian(bytes, at + 4, 4));
    if (length > bytes.size() - at - 8) {
      *reason = "chunk '" + std::string(bytes.begin() + at, bytes.begin() + at + 4) + "' cut short";
      return false;
    }
    at += 8 + length + (length & 1);
  }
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

bool DecodeWav(const std::vector<std::uint8_t>& bytes, SDL_AudioFormat format, int channels, int frequency,
               std::vector<Uint8>* samples, std::string* reason) {
  SDL_AudioSpec spec;
  Uint8* decoded = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, &spec, &decoded, &length)) {
    *reason = SDL_GetError();
    return false;
  }
  samples->clear();
  bool ok = true;
  if (length > 0) {
    const int frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    SDL_AudioStream* stream = SDL_NewAudioStream(spec.format, spec.channels, spec.freq, format, channels, frequency);
    ok = stream && SDL_AudioStreamPut(stream, decoded, static_cast<int>(length)) == 0 &&
         SDL_AudioStreamFlush(stream) == 0;
    if (ok) {
      samples->resize(SDL_AudioStreamAvailable(stream) / frameBytes * frameBytes);
      int size = static_cast<int>(samples->size());
      ok = size == 0 || SDL_AudioStreamGet(stream, samples->data(), size) == size;
    }
    if (!ok) *reason = SDL_GetError();
    SDL_FreeAudioStream(stream);
  }
  SDL_FreeWAV(decoded);
  return ok;
}
