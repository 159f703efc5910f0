// The display's own refreshes as a clock, on X11, without GL: the Present extension tells
// when the window's screen reaches a given refresh (its MSC, the count of refreshes).
// Servers without a GPU driver count refreshes too (Xorg's dummy driver at its mode's
// rate, XWayland at its compositor's frames), so frames sent through shared memory can
// still each be shown for one refresh.
//
// The in-step shared-memory room (x11_room_shm_in_step.cpp) opens one for its window and, on
// the game's thread, calls WaitForNext once a frame, right after sending it: that blocks
// until the refresh the next frame is due at (RefreshSchedule, pacer.h), at most
// kGiveUpNanos. Open makes one round trip; Close and the rest do not block.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "../pacer.h"

class RefreshClock {
 public:
  // A display that has not answered a wait within this long is not waited for again: from
  // then on WaitForNext returns at once, presents come too soon, and the pacer's timer
  // takes over (FramePacer::AfterPresent).
  static constexpr std::int64_t kGiveUpNanos = 100'000'000;

  RefreshClock();
  ~RefreshClock();
  // False where the window is not on X11 or its server has no Present extension.
  bool Open(SDL_Window* window);
  void Close();
  void WaitForNext();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  RefreshSchedule schedule_;
};
