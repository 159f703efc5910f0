// The shared-memory room: on X11, frames drawn straight into memory the X server reads
// (shm_frame.h), sent without waiting for it; paced by the pacer's timer. It does not open
// where the window is not on X11, the display is remote or has no MIT-SHM. Should the
// server stop reading frames, the shared frame closes and the room goes on as SDL's
// window surface.
#include "room_surface.h"
#include "shm_frame.h"

namespace {

class Shm final : public WindowSurfaceRoom {
 public:
  // Black from the start; the platform may draw once the server has read it.
  bool Open(SDL_Window* window) override {
    if (!shm_.Open(window)) return false;
    window_ = window;
    Reshow();
    shm_.WaitUntilWritable();
    return true;
  }

  void Close() override {
    shm_.Close();
    WindowSurfaceRoom::Close();
  }

  SDL_Surface* Frame() override { return shm_.Frame() ? shm_.Frame() : WindowSurfaceRoom::Frame(); }
  void WaitUntilWritable() override { shm_.WaitUntilWritable(); }

  void Reshow() override {
    if (!shm_.Frame()) return WindowSurfaceRoom::Reshow();
    SDL_Rect whole{0, 0, shm_.Frame()->w, shm_.Frame()->h};
    shm_.Put(&whole, 1);
  }

 private:
  void Send(SDL_Surface* surface, const SDL_Rect* changed, int count) override {
    if (shm_.Frame()) shm_.Put(changed, count);
    else WindowSurfaceRoom::Send(surface, changed, count);
  }

  ShmFrame shm_;
};

}  // namespace

Presenter& ShmRoom() {
  static Shm room;
  return room;
}
