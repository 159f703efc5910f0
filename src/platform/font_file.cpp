// The game's font from a file through SDL_ttf (font_file.h).
#include "font_file.h"

TTF_Font* OpenFontFile(const std::string& path) {
  TTF_Font* font = TTF_OpenFont(path.c_str(), 16);
  if (font) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  return font;
}

SDL_Surface* RenderFontGlyph(TTF_Font* font, char32_t codepoint) {
  return TTF_RenderGlyph32_Solid(font, codepoint, SDL_Color{255, 255, 255, 255});
}
