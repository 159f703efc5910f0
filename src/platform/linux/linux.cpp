// The Linux port, X11 and Wayland: its short answers to port.h. The rest is in the
// x11_* and wayland_* files beside it; what it shares with other ports is named in
// CMakeLists.txt beside it.
#include <malloc.h>

#include "../port.h"
#include "../room.h"

// Best first: on Wayland our own shared-memory buffers (SDL's renderer there draws through
// OpenGL too, which without a GPU costs a sixth of a core), then vsync through the GPU, then
// X11 shared memory in step with the display's refreshes, then X11 shared memory paced by
// the timer, then SDL's window surface (a display that is not X11, or one MIT-SHM cannot
// reach).
std::span<Room* const> BuildRooms() {
  static Room* const rooms[] = {&WaylandRoom(), &RendererRoom(), &ShmInStepRoom(), &ShmRoom(), &SurfaceRoom()};
  return rooms;
}

std::vector<std::string> DefaultFontCandidates() {
  std::vector<std::string> candidates{QUIBBET_SYSTEM_FONT};  // fonts-unifont's, set in scripts/packages.sh
  if (std::string shipped = ShippedFont(); !shipped.empty()) candidates.push_back(shipped);
  return candidates;
}

void ReturnFreedMemory() { malloc_trim(0); }
