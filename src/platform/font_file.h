// The game's font read from a file with SDL_ttf: 16 pixels, bold, each glyph rendered alone
// ("solid": white on a colour key, no smoothing), as text.cpp lays glyphs side by side.
// The one place that says how the font is rendered: Linux and Windows draw from it as they
// play (native_font.cpp); the web draws glyphs rendered by it at build time (glyph_atlas.h).
// Opening reads the file; rendering does not block.
#pragma once

#include <SDL_ttf.h>

#include <string>

// The font at `path`, once TTF_Init has succeeded; nullptr where it cannot be opened.
TTF_Font* OpenFontFile(const std::string& path);

// The glyph of `codepoint`: 8 bits a pixel, white on a colour key; the caller frees it.
// nullptr where it cannot be rendered.
SDL_Surface* RenderFontGlyph(TTF_Font* font, char32_t codepoint);
