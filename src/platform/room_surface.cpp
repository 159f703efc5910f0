#include "room_surface.h"

#include "letterbox.h"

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
  kept_.reset();
  window_ = nullptr;
  copiedTo_ = nullptr;
}

void WindowSurfaceRoom::Present(SDL_Surface* frame, const SDL_Rect* changed, int count) {
  SDL_Surface* surface = WindowSurface();
  if (!surface || count == 0) return;
  kept_.reset();
  ownFrame_ = frame != surface;
  if (!ownFrame_) return Send(surface, changed, count);
  const std::vector<SDL_Rect>& sent = CopyIn(frame, surface, changed, count);
  Send(surface, sent.data(), static_cast<int>(sent.size()));
}

// SDL's window surface is let go of when it is next asked for: a frame drawn straight into
// it is copied first (it is `last`, still alive), and shown again from the copy until the
// next present.
void WindowSurfaceRoom::Resized(SDL_Surface* last) {
  redraw_ = true;
  if (last && !ownFrame_ && !kept_) kept_.reset(SDL_DuplicateSurface(last));
  if (kept_) ShowWhole(kept_.get());
  else if (last && ownFrame_) ShowWhole(last);
}

void WindowSurfaceRoom::ShowWhole(SDL_Surface* frame) {
  SDL_Surface* surface = WindowSurface();
  if (!surface || surface == frame) return;
  redraw_ = true;
  const std::vector<SDL_Rect>& sent = CopyIn(frame, surface, nullptr, 0);
  Send(surface, sent.data(), static_cast<int>(sent.size()));
}

// Whole into a new surface or after a resize: the bars too.
const std::vector<SDL_Rect>& WindowSurfaceRoom::CopyIn(SDL_Surface* frame, SDL_Surface* surface,
                                                       const SDL_Rect* changed, int count) {
  const bool whole = surface != copiedTo_ || redraw_;
  copiedTo_ = surface;
  redraw_ = false;
  sent_.clear();
  if (whole) count = 0;
  FitInto(frame, surface, changed, count, &sent_);
  return sent_;
}

Room& SurfaceRoom() {
  static WindowSurfaceRoom room;
  return room;
}
