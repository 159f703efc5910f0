// Reading the game's image and sound files defensively: whatever is on disk, a load
// either yields a usable result or a reason, never a crash or a runaway allocation.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

// Reads a regular file of at most 64 MiB whole.
bool ReadAssetFile(const char* path, std::vector<std::uint8_t>* bytes, std::string* reason);

// Decodes a BMP held in memory into a picture in `format` (SDL_PIXELFORMAT_*); nullptr
// with a reason when it is not one we can draw.
SDL_Surface* DecodeBmp(const std::vector<std::uint8_t>& bytes, Uint32 format, std::string* reason);
SDL_Surface* LoadBmpFile(const char* path, Uint32 format, std::string* reason);

// True when the bytes decode as a WAV sound.
bool CheckWav(const std::vector<std::uint8_t>& bytes, std::string* reason);
