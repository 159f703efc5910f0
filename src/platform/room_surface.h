// The surface room: SDL's window surface, paced by the pacer's timer. Frames are drawn
// straight into the surface where its format allows and only the changed areas are sent
// to the window system. The shared-memory and canvas rooms are this room with the surface
// kept and sent another way (linux/x11_room_shm.cpp, web/room_canvas.cpp). Calls as in room.h.
#pragma once

#include "room.h"

class WindowSurfaceRoom : public Room {
 public:
  bool PacesItself() const override { return false; }
  bool Open(SDL_Window* window) override;  // never fails: the room of last resort
  void Close() override;
  SDL_Surface* Frame() override { return SDL_GetWindowSurface(window_); }
  void Present(SDL_Surface* frame, const SDL_Rect* changed, int count) override;
  void Reshow() override { SDL_UpdateWindowSurface(window_); }

 protected:
  // Sends the `count` changed areas of `surface`, which is Frame(), to the display.
  virtual void Send(SDL_Surface* /*surface*/, const SDL_Rect* changed, int count) {
    SDL_UpdateWindowSurfaceRects(window_, changed, count);
  }

  SDL_Window* window_ = nullptr;

 private:
  SDL_Surface* copiedTo_ = nullptr;  // the surface that a frame of the platform's own was last copied to
};
