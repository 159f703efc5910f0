// The in-step shared-memory room: frames through shared memory as x11_room_shm.cpp sends them,
// each followed by a wait for the refresh it is due at, so that every frame is shown for
// one refresh of the display without GL. It does not open where the X server does not
// count refreshes (no Present extension).
#include "x11_refresh.h"
#include "x11_room_shm.h"

namespace {

class InStep final : public SharedMemoryRoom {
 public:
  bool PacesItself() const override { return true; }

  bool Open(SDL_Window* window) override {
    if (!clock_.Open(window)) return false;
    if (SharedMemoryRoom::Open(window)) return true;
    clock_.Close();
    return false;
  }

  void Close() override {
    clock_.Close();
    SharedMemoryRoom::Close();
  }

  // Sent only where it changed, but waited for every frame: the wait is what paces.
  void Present(SDL_Surface* frame, const SDL_Rect* changed, int count) override {
    SharedMemoryRoom::Present(frame, changed, count);
    clock_.WaitForNext();
  }

 private:
  RefreshClock clock_;
};

}  // namespace

Room& ShmInStepRoom() {
  static InStep room;
  return room;
}
