// The shared-memory rooms: on X11, frames drawn straight into memory the X server reads
// (x11_shm_frame.h), sent without waiting for it. x11_room_shm.cpp paces them with the pacer's
// timer; x11_room_shm_in_step.cpp waits for the display's refreshes (x11_refresh.h). Neither
// opens where the window is not on X11, or the display is remote or has no MIT-SHM. Should
// the server stop reading frames, the shared frame closes and the room goes on as SDL's
// window surface. A resize opens a frame of the new size; the old one stays until the next
// present, since the platform may still be drawing into it. A window bigger than an
// 800 x 600 frame has only a strip (x11_shm_frame.h): there the platform draws into a frame
// of its own, and the changed areas, or after a resize or an expose the whole window, are
// scaled into the strip piece by piece. Calls as in room.h.
#pragma once

#include <vector>

#include "../room_surface.h"
#include "x11_shm_frame.h"

class SharedMemoryRoom : public WindowSurfaceRoom {
 public:
  bool Open(SDL_Window* window) override;  // black from the start
  void Close() override;
  // Nothing where there is only a strip: SDL's window surface would be a window-sized copy.
  SDL_Surface* WindowSurface() override { return shm().IsOpen() ? shm().Surface() : WindowSurfaceRoom::WindowSurface(); }
  void WaitUntilWritable() override { shm().WaitUntilWritable(); }
  void Present(SDL_Surface* frame, const SDL_Rect* changed, int count) override;
  void Reshow() override;
  void Resized(SDL_Surface* last) override;

 private:
  void Send(SDL_Surface* surface, const SDL_Rect* changed, int count) override;
  ShmFrame& shm() { return frames_[current_]; }
  ShmFrame& retired() { return frames_[1 - current_]; }
  bool Strip() { return shm().IsOpen() && !shm().Surface(); }
  // Through the strip: the `count` changed areas of `frame` (the platform's own), or with
  // `whole`, the whole window with its bars (black where there is no frame yet).
  void PaintScaled(SDL_Surface* frame, const SDL_Rect* changed, int count, bool whole);
  // The whole window through the strip, or through SDL's window surface should that fail.
  void PaintWhole(SDL_Surface* frame);

  ShmFrame frames_[2];  // the one shown and, after a resize, the one before it
  int current_ = 0;
  SDL_Surface* shown_ = nullptr;  // the frame last shown through the strip, alive until the next present
  std::vector<SDL_Rect> areas_;   // PaintScaled's, in the window
};
