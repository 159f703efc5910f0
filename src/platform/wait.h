// How the game's thread waits on this system; both calls block, and nothing else here.
// wait_native.cpp on Linux and Windows; wait_web.cpp in a web page, where every wait hands
// the tab back to the browser, which delivers events and sound only while it has control.
#pragma once

#include <cstdint>

// Sleeps until `due`, in nanoseconds of std::chrono::steady_clock (the pacer's clock).
void SleepUntilSteady(std::int64_t due);

// For the pause (window.cpp): until the window system has something to say or `nanos` have
// passed. The event stays queued for the next check.
void WaitForEvents(std::int64_t nanos);
