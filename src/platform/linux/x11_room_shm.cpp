#include "x11_room_shm.h"

// The platform may draw once the server has read the black frame.
bool SharedMemoryRoom::Open(SDL_Window* window) {
  if (!shm_.Open(window)) return false;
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
  if (!shm_.Frame()) return WindowSurfaceRoom::Reshow();
  SDL_Rect whole{0, 0, shm_.Frame()->w, shm_.Frame()->h};
  shm_.Put(&whole, 1);
}

void SharedMemoryRoom::Send(SDL_Surface* surface, const SDL_Rect* changed, int count) {
  if (shm_.Frame()) shm_.Put(changed, count);
  else WindowSurfaceRoom::Send(surface, changed, count);
}

Room& ShmRoom() {
  static SharedMemoryRoom room;
  return room;
}
