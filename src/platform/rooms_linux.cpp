// The rooms of the Linux build, best first: on Wayland our own shared-memory buffers (SDL's
// renderer there draws through OpenGL too, which without a GPU costs a sixth of a core), then
// vsync through the GPU, then X11 shared memory in step with the display's refreshes, then
// X11 shared memory paced by the timer, then SDL's window surface (a display that is not
// X11, or one MIT-SHM cannot reach).
#include "presenter.h"

std::span<Presenter* const> BuildRooms() {
  static Presenter* const rooms[] = {&WaylandRoom(), &RendererRoom(), &ShmInStepRoom(), &ShmRoom(), &SurfaceRoom()};
  return rooms;
}
