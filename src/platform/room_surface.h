// The surface room: SDL's window surface, paced by the pacer's timer. Frames are drawn
// straight into the surface where its format and size allow and only the changed areas are
// sent to the window system. In a window of another size the platform's own frame is scaled
// into it (letterbox.h), again only where it changed. The shared-memory and canvas rooms
// are this room with the surface kept and sent another way (linux/x11_room_shm.cpp,
// web/room_canvas.cpp). Calls as in room.h.
#pragma once

#include <memory>
#include <vector>

#include "room.h"

class WindowSurfaceRoom : public Room {
 public:
  bool PacesItself() const override { return false; }
  bool Open(SDL_Window* window) override;  // never fails: the room of last resort
  void Close() override;
  SDL_Surface* WindowSurface() override { return SDL_GetWindowSurface(window_); }
  void Present(SDL_Surface* frame, const SDL_Rect* changed, int count) override;
  void Reshow() override { SDL_UpdateWindowSurface(window_); }
  void Resized(SDL_Surface* last) override;

 protected:
  // Shows `frame`, whole and of the platform's own, in the window with its bars.
  void ShowWhole(SDL_Surface* frame);
  // Sends the `count` changed areas of `surface`, which is WindowSurface(), to the display.
  virtual void Send(SDL_Surface* /*surface*/, const SDL_Rect* changed, int count) {
    SDL_UpdateWindowSurfaceRects(window_, changed, count);
  }

  SDL_Window* window_ = nullptr;

 private:
  // Copies or scales the changed areas of a frame of the platform's own into `surface`;
  // the window's areas to send.
  const std::vector<SDL_Rect>& CopyIn(SDL_Surface* frame, SDL_Surface* surface, const SDL_Rect* changed, int count);

  // A frame drawn straight into SDL's surface, copied as the window was resized: SDL lets go
  // of that surface when next asked for it, and a paused game sends no new frame.
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> kept_{nullptr, &SDL_FreeSurface};
  SDL_Surface* copiedTo_ = nullptr;  // the surface that a frame of the platform's own was last copied to
  bool redraw_ = false;              // the window was resized since: the next copy is whole
  bool ownFrame_ = false;            // the last present was of the platform's own frame
  std::vector<SDL_Rect> sent_;       // CopyIn's answer
};
