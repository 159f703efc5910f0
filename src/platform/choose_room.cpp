// Which room presents: the one rule, here alone.
#include "platform.h"
#include "port.h"
#include "room.h"

namespace {

// Does the display that shows `window` refresh at our frame rate (within a hertz)?
bool RefreshesAtOurRate(SDL_Window* window) {
  SDL_DisplayMode mode;
  int display = SDL_GetWindowDisplayIndex(window);
  return display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 &&
         mode.refresh_rate >= kFramesPerSecond - 1 && mode.refresh_rate <= kFramesPerSecond + 1;
}

}  // namespace

// A room that waits for the display shows each frame once only where the display refreshes
// at our frame rate, and a room that draws through GL or Direct3D is worth it only where a
// GPU draws for them; of the others the first that opens.
Room* ChooseRoom(SDL_Window* window) {
  const bool atOurRate = RefreshesAtOurRate(window);
  for (Room* room : BuildRooms()) {
    if (room->PacesItself() && !atOurRate) continue;
    if (room->DrawsWithGpu() && !GpuDraws(window)) continue;
    if (room->Open(window)) return room;
  }
  return nullptr;
}
