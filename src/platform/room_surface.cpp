#include "room_surface.h"

// The window starts black, cleared where it is shown: a temporary 2 MB frame would cost
// hundreds of fresh pages at start-up.
bool WindowSurfaceRoom::Open(SDL_Window* window) {
  window_ = window;
  if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
    SDL_FillRect(surface, nullptr, 0);
    SDL_UpdateWindowSurface(window_);
  }
  return true;
}

void WindowSurfaceRoom::Close() {
  window_ = nullptr;
  copiedTo_ = nullptr;
}

void WindowSurfaceRoom::Present(SDL_Surface* frame, const SDL_Rect* changed, int count) {
  SDL_Surface* surface = Frame();
  if (!surface || count == 0) return;
  SDL_Rect whole{0, 0, frame->w, frame->h};
  if (frame != surface) {  // a frame of the platform's own: copy it over, whole into a new surface
    if (surface != copiedTo_) changed = &whole, count = 1;
    copiedTo_ = surface;
    for (int i = 0; i < count; ++i) {
      SDL_Rect from = changed[i], to = changed[i];
      SDL_BlitSurface(frame, &from, surface, &to);
    }
  }
  Send(surface, changed, count);
}

Room& SurfaceRoom() {
  static WindowSurfaceRoom room;
  return room;
}
