// Text: the default font, its glyphs kept once rendered, and UTF-8 strings recorded into
// the frame glyph by glyph.
#include "parts.h"

#include <SDL_ttf.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "frame.h"
#include "platform.h"
#include "state.h"
#include "target.h"

namespace {

TTF_Font* font = nullptr;
std::unordered_map<char32_t, SDL_Surface*> glyphs;  // white, colour-keyed

SDL_Surface* Glyph(char32_t codepoint) {
  auto found = glyphs.find(codepoint);
  if (found != glyphs.end()) return found->second;
  SDL_Surface* glyph = nullptr;
  if (SDL_Surface* rendered = TTF_RenderGlyph32_Solid(font, codepoint, SDL_Color{255, 255, 255, 255})) {
    glyph = SDL_ConvertSurfaceFormat(rendered, FrameFormat(), 0);  // keeps the colour key
    SDL_FreeSurface(rendered);
  }
  glyphs.emplace(codepoint, glyph);
  return glyph;
}

// Decodes one UTF-8 sequence at `s`, advancing it; malformed input yields U+FFFD.
char32_t NextCodepoint(const unsigned char*& s) {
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

void Warn(const char* message) { std::fprintf(stderr, "quibbet: warning: text disabled: %s\n", message); }

}  // namespace

void OpenDefaultFont() {
  if (TTF_Init() != 0) {
    Warn(TTF_GetError());
    return;
  }
  for (const std::string& path : DefaultFontCandidates()) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) continue;
    font = TTF_OpenFont(path.c_str(), 16);
    if (font) {
      TTF_SetFontStyle(font, TTF_STYLE_BOLD);
      return;
    }
  }
  Warn("no default font found (install fonts-unifont)");
}

void CloseDefaultFont() {
  for (auto& [codepoint, glyph] : glyphs) SDL_FreeSurface(glyph);
  glyphs.clear();
  if (font) TTF_CloseFont(font);
  font = nullptr;
  TTF_Quit();
}

Color ColorValue(int r, int g, int b) {
  return (static_cast<Color>(r & 0xFF) << 16) | (static_cast<Color>(g & 0xFF) << 8) | static_cast<Color>(b & 0xFF);
}

void DrawText(int x, int y, const char* text, Color color) {
  WaitIfInactive();
  if (!FrameOpen() || !text) return;
  ActiveBackend().NoteText(x, y, text, color);
  if (!font) return;
  FinishClear();
  auto s = reinterpret_cast<const unsigned char*>(text);
  while (*s) {
    SDL_Surface* glyph = Glyph(NextCodepoint(s));
    if (!glyph) continue;
    Record(glyph, Whole(glyph), x, y, true, color & 0xFFFFFF);
    x += glyph->w;
  }
}

void DrawFormattedText(int x, int y, Color color, const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  DrawText(x, y, buffer, color);
}
