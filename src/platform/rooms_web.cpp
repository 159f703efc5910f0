// The room of the web build: the page's canvas, paced by the pacer's timer.
#include "presenter.h"

std::span<Presenter* const> BuildRooms() {
  static Presenter* const rooms[] = {&CanvasRoom()};
  return rooms;
}
