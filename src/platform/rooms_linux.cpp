// The rooms of the Linux build, best first: vsync, then X11 shared memory, then SDL's
// window surface (a display that is not X11, or one MIT-SHM cannot reach).
#include "presenter.h"

std::span<Presenter* const> BuildRooms() {
  static Presenter* const rooms[] = {&RendererRoom(), &ShmRoom(), &SurfaceRoom()};
  return rooms;
}
