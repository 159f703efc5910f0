// The pointer over the real window, for the window backend (window.cpp), on the game's
// thread: Open once the window is open, Notice with every SDL_SYSWMEVENT the event checks
// see, NoticePress with every press of the left button they see, Read at most once after
// each check. Read may ask the X server (one round trip); nothing else waits.
#pragma once

#include <SDL.h>

class WindowPointer {
 public:
  // `onCanvas`: the window is a web page's canvas, where SDL's "global" position is the
  // position on the canvas.
  void Open(SDL_Window* window, int width, int height, bool onCanvas);
  void Notice(const SDL_SysWMmsg* message);
  void NoticePress() { pressed_ = true; }
  // Client-area pixels, not clamped, and the buttons held (1 left, 2 right, 4 middle).
  void Read(int* x, int* y, int* buttons);

 private:
  SDL_Window* window_ = nullptr;
  int width_ = 0, height_ = 0;
  bool onCanvas_ = false;
  struct Pointer {
    int x, y, buttons;
  } last_{};                // the X server's last answer, if known_
  bool known_ = false;
  bool moved_ = false;      // an X event since that answer that may have moved it
  bool pressed_ = false;    // the left button went down since the last Read
};
