#include "room_shm.h"

#include "x11_pointer.h"

// The platform may draw once the server has read the black frame.
bool SharedMemoryRoom::Open(SDL_Window* window) {
  if (!WatchX11Events(window) || !shm_.Open(window)) return false;
  window_ = window;
  Reshow();
  shm_.WaitUntilWritable();
  return true;
}

void SharedMemoryRoom::Close() {
  shm_.Close();
  WindowSurfaceRoom::Close();
}

void SharedMemoryRoom::Reshow() {
  SDL_Rect whole{0, 0, shm_.Frame()->w, shm_.Frame()->h};
  shm_.Put(&whole, 1);
}

Presenter& ShmRoom() {
  static SharedMemoryRoom room;
  return room;
}
