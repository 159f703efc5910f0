#include "x11_room_shm.h"

#include "../letterbox.h"

// The platform may draw once the server has read the black frame.
bool SharedMemoryRoom::Open(SDL_Window* window) {
  if (!shm().Open(window)) return false;
  window_ = window;
  Reshow();
  shm().WaitUntilWritable();
  return true;
}

void SharedMemoryRoom::Close() {
  frames_[0].Close();
  frames_[1].Close();
  shown_ = nullptr;
  WindowSurfaceRoom::Close();
}

// Should the server refuse the strip, the frame goes through SDL's window surface, whole.
void SharedMemoryRoom::Present(SDL_Surface* frame, const SDL_Rect* changed, int count) {
  if (Strip()) {
    shown_ = frame;
    PaintScaled(frame, changed, count, false);
    if (!shm().IsOpen()) {
      WindowSurfaceRoom::Resized(nullptr);
      WindowSurfaceRoom::Present(frame, changed, count);
    }
  } else {
    WindowSurfaceRoom::Present(frame, changed, count);
  }
  retired().Close();  // the platform has taken the new frame or its own by now
}

void SharedMemoryRoom::Reshow() {
  if (!shm().IsOpen()) return WindowSurfaceRoom::Reshow();
  if (!shm().Surface()) return PaintWhole(shown_);
  SDL_Rect whole{0, 0, shm().Surface()->w, shm().Surface()->h};
  shm().Put(&whole, 1);
}

// A frame that does not open at the new size leaves SDL's window surface to present. The
// last frame is alive either way: the platform's own, or the retired shared one.
void SharedMemoryRoom::Resized(SDL_Surface* last) {
  if (!shm().IsOpen()) return WindowSurfaceRoom::Resized(last);  // presenting through SDL already
  if (retired().IsOpen()) shm().Close();  // resized twice between presents: the first stays held
  else current_ = 1 - current_;
  shm().Open(window_);
  if (Strip()) {
    WindowSurfaceRoom::Resized(nullptr);  // should SDL's surface take over, it starts whole
    shown_ = last;
    PaintWhole(last);
  } else if (last) {
    ShowWhole(last);
  } else {
    WindowSurfaceRoom::Resized(nullptr);
  }
}

void SharedMemoryRoom::Send(SDL_Surface* surface, const SDL_Rect* changed, int count) {
  if (shm().Surface()) shm().Put(changed, count);
  else WindowSurfaceRoom::Send(surface, changed, count);
}

// Each piece is the bars' black where it reaches them, and the field scaled where it reaches
// the box: a piece scaled alone equals that part of the whole scaled (letterbox.h).
void SharedMemoryRoom::PaintScaled(SDL_Surface* frame, const SDL_Rect* changed, int count, bool whole) {
  const int w = shm().Width(), h = shm().Height();
  areas_.clear();
  const SDL_Rect box = frame ? FitBox(frame->w, frame->h, w, h) : SDL_Rect{};
  if (whole || !frame) {
    areas_.push_back(SDL_Rect{0, 0, w, h});
  } else {
    for (int i = 0; i < count; ++i) {
      const SDL_Rect reach = Reach(frame->w, frame->h, w, h, changed[i]);
      if (reach.w > 0 && reach.h > 0) areas_.push_back(reach);
    }
  }
  shm().Paint(areas_.data(), static_cast<int>(areas_.size()), [&](SDL_Surface* piece, const SDL_Rect& at) {
    SDL_Rect in{};
    const bool inBox = frame && SDL_IntersectRect(&at, &box, &in);
    if (!inBox || !SDL_RectEquals(&in, &at)) SDL_FillRect(piece, nullptr, 0);
    if (inBox)
      ScaleArea(frame, piece, SDL_Rect{box.x - at.x, box.y - at.y, box.w, box.h},
                SDL_Rect{in.x - at.x, in.y - at.y, in.w, in.h});
  });
}

void SharedMemoryRoom::PaintWhole(SDL_Surface* frame) {
  PaintScaled(frame, nullptr, 0, true);
  if (!shm().IsOpen()) WindowSurfaceRoom::Resized(frame);
}

Room& ShmRoom() {
  static SharedMemoryRoom room;
  return room;
}
