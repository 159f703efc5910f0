// How the game's thread waits in a native program (the Linux and Windows ports), where it
// may block: it sleeps until a frame is due and waits for events, and owes no one else a
// moment while it loads. A web page must not block: web/web.cpp answers the same questions
// there.
#include <SDL.h>

#include <chrono>
#include <thread>

#include "port.h"

void SleepUntilSteady(std::int64_t due) {
  std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(due)));
}

void WaitForEvents(std::int64_t nanos) { SDL_WaitEventTimeout(nullptr, static_cast<int>(nanos / 1'000'000)); }

void YieldBeforeLoading() {}  // the thread shares with no one
