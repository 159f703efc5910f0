#include "x11_room_shm.h"

// The platform may draw once the server has read the black frame.
bool SharedMemoryRoom::Open(SDL_Window* window) {
  if (!shm().Open(window)) return false;
  window_ = window;
  Reshow();
  shm().WaitUntilWritable();
  return true;
}

void SharedMemoryRoom::Close() {
  frames_[0].Close();
  frames_[1].Close();
  WindowSurfaceRoom::Close();
}

void SharedMemoryRoom::Present(SDL_Surface* frame, const SDL_Rect* changed, int count) {
  WindowSurfaceRoom::Present(frame, changed, count);
  retired().Close();  // the platform has taken the new frame or its own by now
}

void SharedMemoryRoom::Reshow() {
  if (!shm().Frame()) return WindowSurfaceRoom::Reshow();
  SDL_Rect whole{0, 0, shm().Frame()->w, shm().Frame()->h};
  shm().Put(&whole, 1);
}

// A frame that does not open at the new size leaves SDL's window surface to present. The
// last frame is alive either way: the platform's own, or the retired shared one.
void SharedMemoryRoom::Resized(SDL_Surface* last) {
  if (!shm().Frame()) return WindowSurfaceRoom::Resized(last);  // presenting through SDL already
  if (retired().Frame()) shm().Close();  // resized twice between presents: the first stays held
  else current_ = 1 - current_;
  shm().Open(window_);
  if (last) ShowWhole(last);
  else WindowSurfaceRoom::Resized(nullptr);
}

void SharedMemoryRoom::Send(SDL_Surface* surface, const SDL_Rect* changed, int count) {
  if (shm().Frame()) shm().Put(changed, count);
  else WindowSurfaceRoom::Send(surface, changed, count);
}

Room& ShmRoom() {
  static SharedMemoryRoom room;
  return room;
}
