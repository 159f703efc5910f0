// The window's frame in memory shared with a local X server (MIT-SHM), presented without
// waiting for the server. SDL's own window surface ends every present with XSync, a round
// trip each frame; here a present sends the changed areas and returns, and the server
// says when it has read them (a completion event).
//
// The shared-memory room (room_shm.cpp) makes every call, on the game's thread: Open once
// the window exists; each frame WaitUntilWritable before anything is drawn into Frame(),
// then Put with the areas that changed; Notice with every SDL_SYSWMEVENT the event checks
// see (the completions arrive that way: WatchX11Events in x11_pointer.h turns them on
// before Open); Close before the window goes.
// Only WaitUntilWritable and Close block, and only while the server has not yet read an
// earlier put, which by the next frame it almost always has.
#pragma once

#include <SDL.h>

#include <memory>

class ShmFrame {
 public:
  ShmFrame();
  ~ShmFrame();
  // False, holding nothing, where the window is not on X11, the display is remote or has no
  // MIT-SHM, or its pixels are not 32-bit 0x00RRGGBB: SDL's own present serves there.
  bool Open(SDL_Window* window);
  void Close();
  SDL_Surface* Frame() const;  // black at first; nullptr while closed
  void WaitUntilWritable();
  void Put(const SDL_Rect* areas, int count);  // sends and flushes; no wait
  void Notice(const SDL_SysWMmsg* message);

  struct State;  // the X11 side, where there is one

 private:
  std::unique_ptr<State> s_;
};
