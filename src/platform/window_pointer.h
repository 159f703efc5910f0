// The pointer over the real window, for the window backend (window.cpp), on the game's
// thread: Open once the window is open, Notice with every SDL_SYSWMEVENT the event checks
// see, NoticePress with every press of the left button they see, Read at most once after
// each check, Resize after every change of the window's size. Read may ask the X server
// (one round trip); nothing else waits.
#pragma once

#include <SDL.h>

class WindowPointer {
 public:
  // `onCanvas`: the window is a web page's canvas, where SDL's "global" position is the
  // position on the canvas. `width` × `height`: the field's size, and the window's at first.
  void Open(SDL_Window* window, int width, int height, bool onCanvas);
  void Notice(const SDL_SysWMmsg* message);
  void NoticePress() { pressed_ = true; }
  void Resize(int windowW, int windowH);
  // The field's pixel under the pointer (letterbox.h: outside the field over the bars or
  // beyond the window), not clamped, and the buttons held (1 left, 2 right, 4 middle).
  void Read(int* x, int* y, int* buttons);

 private:
  void ReadWindow(int* x, int* y, int* buttons);  // the same in the window's own pixels

  SDL_Window* window_ = nullptr;
  int width_ = 0, height_ = 0;    // the field's
  int windowW_ = 0, windowH_ = 0;
  SDL_Rect box_{};                // the field's place in the window
  bool onCanvas_ = false;
  struct Pointer {
    int x, y, buttons;
  } last_{};                // the X server's last answer, if known_
  bool known_ = false;
  bool moved_ = false;      // an X event since that answer that may have moved it
  bool pressed_ = false;    // the left button went down since the last Read
};
