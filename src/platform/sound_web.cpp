// The device's callback in a web page: the browser runs it on the game's own thread, which
// must never wait there, so it only mixes.
#include "sound_state.h"

void SoundMixer::State::Callback(void* self, Uint8* stream, int bytes) {
  State& s = *static_cast<State*>(self);
  std::lock_guard<std::mutex> hold(s.lock);
  s.Mix(stream, bytes);
}
