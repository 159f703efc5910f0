// Reading the game's image and sound files defensively: whatever is on disk, a load
// either yields a usable result or a reason, never a crash or a runaway allocation.
// images.cpp and sound.cpp call these on the game's thread as the game loads; reading
// the file blocks on the disk, decoding does not block.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

// Reads a regular file of at most 64 MiB whole.
bool ReadAssetFile(const char* path, std::vector<std::uint8_t>* bytes, std::string* reason);

// Where a decoded picture goes, a row at a time, top row first: the caller keeps it in
// whatever form suits it without a whole copy in between.
class BmpRows {
 public:
  virtual ~BmpRows() = default;
  virtual bool Begin(int width, int height) = 0;  // false: no memory for it
  virtual void Row(int y, const Uint32* pixels) = 0;
};

// Decodes a BMP held in memory into `rows`, in `format` (an SDL_PIXELFORMAT_* of 32 bits);
// false with a reason when it is not one we can draw.
bool DecodeBmp(const std::vector<std::uint8_t>& bytes, Uint32 format, BmpRows* rows, std::string* reason);
// The same into a picture of its own; nullptr with a reason.
SDL_Surface* DecodeBmp(const std::vector<std::uint8_t>& bytes, Uint32 format, std::string* reason);

// True when the bytes decode as a WAV sound.
bool CheckWav(const std::vector<std::uint8_t>& bytes, std::string* reason);
// Decodes a WAV sound (one CheckWav passed) into `samples`: `channels` interleaved at
// `frequency` in `format` (an AUDIO_* format), as a sound output plays them. An empty sound
// gives no samples. False with a reason when it cannot be converted.
bool DecodeWav(const std::vector<std::uint8_t>& bytes, SDL_AudioFormat format, int channels, int frequency,
               std::vector<Uint8>* samples, std::string* reason);
