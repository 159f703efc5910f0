// What the game's thread and the audio device's callback share (sound.h's mixer): the
// sounds, their voices and the mix, behind one lock. sound.cpp drives it from the game's
// thread; the callback is native_waits.cpp's, where SDL runs it on an audio thread of its
// own.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

#include "sound.h"

constexpr Uint16 kMixFormat = AUDIO_S16SYS;  // the mix's format: the device converts if it must

// Never destroyed: when the X server goes away Xlib ends the process from inside a call,
// and the exit must not wait on a condition a napping audio thread still waits on, nor free
// samples it may be mixing.
struct SoundMixer::State {
  struct Sound {
    std::vector<Uint8> samples;       // in the mix's format
    std::vector<std::size_t> played;  // by voice: bytes played; samples.size(): silent
  };

  std::mutex lock;  // over everything below
  std::condition_variable wake;  // a voice started, play resumed or a device call waits
  std::vector<Sound> sounds;     // by sound number
  bool paused = false;   // the game is paused
  int deviceCalls = 0;   // game-thread calls into SDL's device under way: no nap now
  Uint64 lastSound = 0;  // when a voice last sounded

  // SDL's device callback (native_waits.cpp); `self` is the State.
  static void Callback(void* self, Uint8* stream, int bytes);

  // Fills `stream` with the sum of the voices sounding; false when none was.
  bool Mix(Uint8* stream, int bytes) {
    SDL_memset(stream, 0, bytes);
    bool sounding = false;
    for (Sound& sound : sounds) {
      for (std::size_t& played : sound.played) {
        std::size_t left = sound.samples.size() - played;
        if (left == 0) continue;
        std::size_t now = std::min(left, static_cast<std::size_t>(bytes));
        SDL_MixAudioFormat(stream, sound.samples.data() + played, kMixFormat, static_cast<Uint32>(now), SDL_MIX_MAXVOLUME);
        played += now;
        sounding = true;
      }
    }
    return sounding;
  }

  bool AnyVoiceStarted() const {
    for (const Sound& sound : sounds)
      for (std::size_t played : sound.played)
        if (played < sound.samples.size()) return true;
    return false;
  }
};
