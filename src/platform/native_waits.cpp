// How threads wait in a native program (the Linux and Windows targets), where they may
// block: the game's thread sleeps and waits for events, and SDL's audio thread naps in the
// device's callback while nothing sounds. A web page must not block: web/web.cpp answers
// the same questions there.
#include <SDL.h>

#include <chrono>
#include <thread>

#include "sound_state.h"
#include "target.h"

void SleepUntilSteady(std::int64_t due) {
  std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(due)));
}

void WaitForEvents(std::int64_t nanos) { SDL_WaitEventTimeout(nullptr, static_cast<int>(nanos / 1'000'000)); }

// The device's callback, which SDL runs on an audio thread of its own.
//
// That thread wakes every buffer (11.6 ms) to mix, silence too: a few tenths of a per cent
// of a core, which is most of what the game costs while it is paused. So once no voice has
// played for a while, or at once while the game is paused, the callback waits instead until
// a voice starts, play resumes or the game's thread has a call to make into SDL's device
// (sound.cpp: SDL holds the device's lock around this callback, and such a call takes it).
// The next sound then starts a buffer later than it would have. Shorter silences keep
// their beat, so a recording of the game's sound (as the tests make) stays in step with
// the clock over them.
namespace {
constexpr Uint64 kQuietMs = 1500;  // silence in play before the audio thread naps
}

void SoundMixer::State::Callback(void* self, Uint8* stream, int bytes) {
  State& s = *static_cast<State*>(self);
  std::unique_lock<std::mutex> hold(s.lock);
  Uint64 now = SDL_GetTicks64();
  if (s.Mix(stream, bytes)) {
    s.lastSound = now;
    return;
  }
  bool quiet = now - s.lastSound >= kQuietMs;
  s.wake.wait(hold, [&s, quiet] { return s.deviceCalls > 0 || s.AnyVoiceStarted() || (!quiet && !s.paused); });
}
