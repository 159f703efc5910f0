// The rooms of the Linux build, best first: on Wayland our own shared-memory buffers (SDL's
// renderer there draws through OpenGL too, which without a GPU costs a sixth of a core), then
// vsync, then X11 shared memory, then SDL's window surface (a display that is not X11, or
// one MIT-SHM cannot reach).
#include "presenter.h"

std::span<Presenter* const> BuildRooms() {
  static Presenter* const rooms[] = {&WaylandRoom(), &RendererRoom(), &ShmRoom(), &SurfaceRoom()};
  return rooms;
}
