// The font on Linux and Windows (port.h): the first font file of DefaultFontCandidates
// that SDL_ttf opens, rendered as font_file.h says.
#include <filesystem>

#include "font_file.h"
#include "port.h"

namespace {
TTF_Font* font = nullptr;
}  // namespace

std::string OpenFont() {
  if (TTF_Init() != 0) return TTF_GetError();
  for (const std::string& path : DefaultFontCandidates()) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) continue;
    font = OpenFontFile(path);
    if (font) return "";
  }
  TTF_Quit();
  return "no default font found (install fonts-unifont)";
}

SDL_Surface* RenderGlyph(char32_t codepoint) { return RenderFontGlyph(font, codepoint); }

void CloseFont() {
  TTF_CloseFont(font);
  font = nullptr;
  TTF_Quit();
}
