// Text: the port's font (port.h), its glyphs kept once rendered, and UTF-8 strings
// recorded into the frame glyph by glyph.
#include "parts.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "context.h"
#include "frame.h"
#include "platform.h"
#include "port.h"
#include "utf8.h"

namespace {

bool fontOpen = false;
std::unordered_map<char32_t, SDL_Surface*> glyphs;  // white, colour-keyed

SDL_Surface* Glyph(char32_t codepoint) {
  auto found = glyphs.find(codepoint);
  if (found != glyphs.end()) return found->second;
  SDL_Surface* glyph = nullptr;
  if (SDL_Surface* rendered = RenderGlyph(codepoint)) {
    glyph = SDL_ConvertSurfaceFormat(rendered, FrameFormat(), 0);  // keeps the colour key
    SDL_FreeSurface(rendered);
  }
  // A failed render is stored as null too, so that codepoint is not tried again until
  // CloseDefaultFont empties the map.
  glyphs.emplace(codepoint, glyph);
  return glyph;
}

void Warn(const char* message) { std::fprintf(stderr, "quibbet: warning: text disabled: %s\n", message); }

}  // namespace

void OpenDefaultFont() {
  std::string why = OpenFont();
  // OpenFont returns an empty string on success, otherwise the reason to print.
  fontOpen = why.empty();
  if (!fontOpen) Warn(why.c_str());
}

void CloseDefaultFont() {
  // The map owns these surfaces; SDL_FreeSurface ignores its null entries.
  for (auto& [codepoint, glyph] : glyphs) SDL_FreeSurface(glyph);
  glyphs.clear();
  if (fontOpen) CloseFont();
  fontOpen = false;
}

Color ColorValue(int r, int g, int b) {
  // Channels wrap rather than clamp: (255, 128, 0) gives 0xFF8000, while a red of 256 counts as 0.
  return (static_cast<Color>(r & 0xFF) << 16) | (static_cast<Color>(g & 0xFF) << 8) | static_cast<Color>(b & 0xFF);
}

void DrawText(int x, int y, const char* text, Color color) {
  WaitIfInactive();
  if (!FrameOpen() || !text) return;
  ActiveBackend().NoteText(x, y, text, color);
  if (!fontOpen) return;
  FinishClear();
  auto s = reinterpret_cast<const unsigned char*>(text);
  while (*s) {
    // This moves s on by at least one byte, so skipping a null glyph below cannot stall the loop;
    // a sequence cut short stops at the terminator, not past it.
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
  // Text beyond 1023 bytes is cut; a UTF-8 sequence split there decodes to one U+FFFD.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  DrawText(x, y, buffer, color);
}
