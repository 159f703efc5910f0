// libFuzzer target over what LoadImage and LoadSound run on a file's bytes. Built twice:
// with FUZZ_BMP for DecodeBmp, with FUZZ_WAV for CheckWav.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/asset_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  std::string reason;
#ifdef FUZZ_BMP
  if (SDL_Surface* surface = DecodeBmp(bytes, SDL_PIXELFORMAT_RGB888, &reason)) SDL_FreeSurface(surface);
#else
  CheckWav(bytes, &reason);
#endif
  return 0;
}
