// The shared-memory rooms: on X11, frames drawn straight into memory the X server reads
// (x11_shm_frame.h), sent without waiting for it. x11_room_shm.cpp paces them with the pacer's
// timer; x11_room_shm_in_step.cpp waits for the display's refreshes (x11_refresh.h). Neither
// opens where the window is not on X11, or the display is remote or has no MIT-SHM. Should
// the server stop reading frames, the shared frame closes and the room goes on as SDL's
// window surface. Calls as in room.h.
#pragma once

#include "../room_surface.h"
#include "x11_shm_frame.h"

class SharedMemoryRoom : public WindowSurfaceRoom {
 public:
  bool Open(SDL_Window* window) override;  // black from the start
  void Close() override;
  SDL_Surface* Frame() override { return shm_.Frame() ? shm_.Frame() : WindowSurfaceRoom::Frame(); }
  void WaitUntilWritable() override { shm_.WaitUntilWritable(); }
  void Reshow() override;

 private:
  void Send(SDL_Surface* surface, const SDL_Rect* changed, int count) override;

  ShmFrame shm_;
};
