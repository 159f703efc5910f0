// The web port, a page's canvas: its answers to port.h. Nothing here may
// block: the browser delivers events and sound only while it has control, so every wait
// hands the tab back to it. The room is room_canvas.cpp beside this file.
#include <emscripten.h>

#include "../asset_file.h"
#include "../glyph_atlas.h"
#include "../pacer.h"
#include "../port.h"
#include "../room.h"

// The page's canvas, paced by the pacer's timer.
std::span<Room* const> BuildRooms() {
  static Room* const rooms[] = {&CanvasRoom()};
  return rooms;
}

// The canvas never asks: the browser draws the page.
bool GpuDraws(SDL_Window*) { return false; }

std::string PreferVideoDriver() { return ""; }  // SDL has one driver here

// The page fits the canvas to itself.
double DesktopScale(SDL_Window*) { return 1; }

// The glyphs rendered at build time (glyph_atlas.h), in the page's files (quibbet.data) at
// QUIBBET_WEB_ATLAS (CMakeLists.txt beside this file).
namespace {
GlyphAtlas atlas;
}  // namespace

std::string OpenFont() {
  std::vector<std::uint8_t> bytes;
  std::string reason;
  if (!ReadAssetFile(QUIBBET_WEB_ATLAS, &bytes, &reason)) return QUIBBET_WEB_ATLAS ": " + reason;
  return atlas.Read(std::move(bytes)) ? "" : QUIBBET_WEB_ATLAS ": not a glyph atlas";
}

SDL_Surface* RenderGlyph(char32_t codepoint) { return atlas.Render(codepoint); }

void CloseFont() { atlas = GlyphAtlas(); }

// No X server: SDL's own pointer and events serve.
void EndWhenDisplayGoes(SDL_Window*) {}  // the page goes with the program

bool QueryPointer(SDL_Window*, int*, int*, int*) { return false; }
bool WatchX11Events(SDL_Window*) { return false; }
bool MovesPointer(const SDL_SysWMmsg*) { return false; }

void ReturnFreedMemory() {}  // a page's memory never shrinks

// A blocking sleep would freeze the page; yield to the browser until the moment is due.
void SleepUntilSteady(std::int64_t due) {
  std::int64_t left = due - SystemPacerClock().Now();
  emscripten_sleep(left > 0 ? static_cast<unsigned>((left + 999'999) / 1'000'000) : 0);
}

// SDL's own wait would hand the tab back a thousand times a second.
void WaitForEvents(std::int64_t nanos) { SleepUntilSteady(SystemPacerClock().Now() + nanos); }

void YieldBeforeLoading() { emscripten_sleep(0); }
