// The rooms of the Windows build, best first: vsync, then SDL's window surface (GDI).
#include "presenter.h"

std::span<Presenter* const> BuildRooms() {
  static Presenter* const rooms[] = {&RendererRoom(), &SurfaceRoom()};
  return rooms;
}
