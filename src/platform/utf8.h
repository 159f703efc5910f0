// UTF-8 as the game's text is decoded: by text.cpp as it draws, and by the build-time glyph
// atlas (make_glyph_atlas.cpp) as it reads the list of glyphs to render. Nothing blocks.
#pragma once

// Decodes one UTF-8 sequence at `s`, advancing it; malformed input yields U+FFFD.
inline char32_t NextCodepoint(const unsigned char*& s) {
  unsigned char lead = *s++;
  if (lead < 0x80) return lead;
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0 || lead > 0xF4) return 0xFFFD;
  char32_t c = lead & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    if ((*s & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (*s++ & 0x3F);
  }
  return c;
}
