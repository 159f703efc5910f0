// The glyph atlas made at build time (glyph_atlas.h) from the font file, rendered as Linux and
// Windows render it as they play (font_file.h).
#include <memory>

#include "font_file.h"
#include "glyph_atlas.h"
#include "utf8.h"

std::vector<std::uint8_t> MakeGlyphAtlas(const std::string& fontPath, const std::string& text, std::string* error) {
  if (TTF_Init() != 0) {
    *error = TTF_GetError();
    return {};
  }
  std::vector<std::uint8_t> atlas;
  if (TTF_Font* font = OpenFontFile(fontPath)) {
    std::vector<std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>> owned;
    std::vector<std::pair<char32_t, SDL_Surface*>> glyphs;
    for (auto s = reinterpret_cast<const unsigned char*>(text.c_str()); *s;) {
      char32_t codepoint = NextCodepoint(s);
      SDL_Surface* glyph = RenderFontGlyph(font, codepoint);
      if (!glyph) {
        *error = "cannot render codepoint " + std::to_string(codepoint) + ": " + TTF_GetError();
        break;
      }
      owned.emplace_back(glyph, &SDL_FreeSurface);
      glyphs.emplace_back(codepoint, glyph);
    }
    if (error->empty()) atlas = PackGlyphAtlas(glyphs, error);
    TTF_CloseFont(font);
  } else {
    *error = fontPath + ": " + TTF_GetError();
  }
  TTF_Quit();
  return atlas;
}
