// The glyphs the game draws, rendered at build time: the web draws its text from them and
// need not carry FreeType and SDL_ttf. package-web.sh runs tool/src/render_glyphs.cpp on
// the build machine, which renders every glyph of package-web/glyphs.txt from the font file
// as Linux and Windows do while they play (font_file.h) and packs them here; the web's font
// (web/web.cpp) reads the atlas as the platform starts and unpacks a glyph the first time
// text.cpp draws it. Nothing here blocks.
//
// The atlas, little-endian: "QGA1"; the palette index of the colour key and of the ink, and
// their colours (RGBA); the number of glyphs (16 bits); then for each its codepoint
// (32 bits), width and height (16 bits each) and its rows, top first, a bit a pixel
// (the first pixel the top bit, each row whole bytes), set where the ink is.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Packs rendered glyphs (8 bits a pixel, colour-keyed, two colours shared by all); empty
// with `error` set when one is not of that form.
std::vector<std::uint8_t> PackGlyphAtlas(const std::vector<std::pair<char32_t, SDL_Surface*>>& glyphs,
                                         std::string* error);

// Renders every glyph of `text` (UTF-8) from the font file and packs them (the build
// machine's tool and its test); empty with `error` set when one cannot be rendered.
std::vector<std::uint8_t> MakeGlyphAtlas(const std::string& fontPath, const std::string& text, std::string* error);

class GlyphAtlas {
 public:
  // Takes a packed atlas; false (and holds nothing) when it is not one.
  bool Read(std::vector<std::uint8_t> bytes);
  // The glyph as the font file renders it (font_file.h); the caller frees it. nullptr for a
  // codepoint the atlas does not hold, or without memory.
  SDL_Surface* Render(char32_t codepoint) const;

 private:
  struct Glyph {
    int width, height;
    std::size_t offset;  // of its rows in bytes_
  };
  std::vector<std::uint8_t> bytes_;
  std::unordered_map<char32_t, Glyph> glyphs_;
  Uint8 key_ = 0, ink_ = 0;
  SDL_Color colors_[2] = {};  // the key's, the ink's
};
