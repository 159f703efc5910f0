/*
 * Blocks the calling thread until a deadline or an SDL event.
 */
#include <SDL.h>

#include <chrono>
#include <thread>

#include "wait.h"

void SleepUntilSteady(std::int64_t due) {
  std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(due)));
}

// Rounds down to whole milliseconds: 1'999'999 waits 1 ms, 999'999 not at all.
void WaitForEvents(std::int64_t nanos) { SDL_WaitEventTimeout(nullptr, static_cast<int>(nanos / 1'000'000)); }
