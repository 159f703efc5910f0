// Where text.cpp looks for the default font as the platform starts, best first: the
// system's own where it has one, then the font we ship beside the program. Nothing blocks.
// font_list_linux.cpp, font_list_windows.cpp, font_list_web.cpp.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

std::vector<std::string> DefaultFontCandidates();

// The font we ship, beside the program; empty where SDL cannot say where that is.
inline std::string ShippedFont() {
  std::string path;
  if (char* base = SDL_GetBasePath()) {
    path = std::string(base) + "unifont_jp.otf";
    SDL_free(base);
  }
  return path;
}
