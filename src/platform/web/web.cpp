// The web target, a page's canvas: its answers to target.h. Nothing here may
// block: the browser delivers events and sound only while it has control, so every wait
// hands the tab back to it. The room is room_canvas.cpp beside this file.
#include <emscripten.h>

#include "../pacer.h"
#include "../room.h"
#include "../target.h"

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

// The page's files hold the font (quibbet.data, beside the program).
std::vector<std::string> DefaultFontCandidates() {
  std::vector<std::string> candidates;
  if (std::string shipped = ShippedFont(); !shipped.empty()) candidates.push_back(shipped);
  return candidates;
}

// No X server: SDL's own pointer and events serve.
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
