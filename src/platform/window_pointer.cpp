#include "window_pointer.h"

#include "letterbox.h"
#include "port.h"

void WindowPointer::Open(SDL_Window* window, int width, int height, bool onCanvas) {
  window_ = window;
  width_ = width;
  height_ = height;
  onCanvas_ = onCanvas;
  known_ = false;
  pressed_ = false;
  Resize(width, height);
}

void WindowPointer::Resize(int windowW, int windowH) {
  windowW_ = windowW;
  windowH_ = windowH;
  box_ = FitBox(width_, height_, windowW, windowH);
}

void WindowPointer::Read(int* x, int* y, int* buttons) {
  ReadWindow(x, y, buttons);
  const SDL_Point field = ToField(box_, width_, height_, *x, *y);
  *x = field.x;
  *y = field.y;
}

void WindowPointer::Notice(const SDL_SysWMmsg* message) { moved_ = moved_ || MovesPointer(message); }

// The X server is asked only when the pointer may have moved since its last answer: an
// event said so, or the pointer was outside the window (or over another window on top of
// it), where the window's own events do not follow it, or a button was held. Otherwise
// that answer stands.
void WindowPointer::ReadWindow(int* x, int* y, int* buttons) {
  const bool inside = last_.x >= 0 && last_.y >= 0 && last_.x < windowW_ && last_.y < windowH_;
  if (known_ && !moved_ && last_.buttons == 0 && inside && SDL_GetMouseFocus() == window_) {
    *x = last_.x, *y = last_.y, *buttons = last_.buttons;
    return;
  }
  moved_ = false;
  known_ = QueryPointer(window_, x, y, buttons);
  if (known_) {
    last_ = {*x, *y, *buttons};
    return;
  }
  // The global position, so that it keeps following the mouse outside the window. A page
  // has no global pointer: there SDL answers with the position on the canvas (in its
  // pixels) and puts the "window" in the middle of the screen, which must not count.
  Uint32 held = SDL_GetGlobalMouseState(x, y);
  if (!onCanvas_) {
    int windowX = 0, windowY = 0;
    SDL_GetWindowPosition(window_, &windowX, &windowY);
    *x -= windowX;
    *y -= windowY;
  }
  *buttons = ((held & SDL_BUTTON_LMASK) ? 1 : 0) | ((held & SDL_BUTTON_RMASK) ? 2 : 0) |
             ((held & SDL_BUTTON_MMASK) ? 4 : 0);
  // A page's events wait while a frame runs late: a short tap may come and go between
  // two reads. It still counts as held for this one.
  if (onCanvas_ && pressed_) *buttons |= 1;
  pressed_ = false;
}
