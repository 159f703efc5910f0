#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sound_output.h"

// The game's own mixer on SDL's audio device, the sound output (sound_output.h) of Linux and
// Windows (their PortSound, port.h): a few short WAV sounds, each on a fixed number of
// voices, summed with clipping as a mixer's channels at full volume are. It is all the game
// needs; SDL_mixer's decoders and their libraries cost start-up time and memory.
//
// Nothing here waits for the audio thread longer than it takes to mix one buffer (a few
// microseconds). SDL's audio thread mixes in the device's callback and naps there while
// nothing sounds (sound_mixer.cpp says when).
//
// The rule that keeps the nap from deadlocking: SDL's audio device is this class's alone.
// SDL holds the device's lock around the callback, so a call that takes it during a nap
// (SDL_LockAudioDevice, SDL_PauseAudioDevice, SDL_CloseAudioDevice, and SDL_Quit or
// SDL_QuitSubSystem(SDL_INIT_AUDIO), which close open devices) would wait for ever. Only
// this class makes such calls, each through OnDevice, which wakes the callback first; the
// game calls SDL_Quit only after Close. sound_test checks a Close during a nap under a
// watchdog.
class SoundMixer final : public SoundOutput {
 public:
  SoundMixer();
  SoundMixer(const SoundMixer&) = delete;
  SoundMixer& operator=(const SoundMixer&) = delete;

  // Starts SDL's audio and opens the default device.
  bool Open(std::string* reason) override;
  void Close() override;
  bool IsOpen() const override { return device_ != 0; }
  // Converts to the device's format once, here.
  bool Add(int sound, const std::vector<std::uint8_t>& wav, int voices, std::string* reason) override;
  void Play(int sound, int voice) override;
  void SetPaused(bool paused) override;  // the audio thread naps

 private:
  struct Shared;  // sound_mixer.cpp
  template <typename Call>
  void OnDevice(Call call);  // `call` takes SDL's device lock: made with naps held off

  Shared& shared_;  // with the audio thread; never destroyed (sound_mixer.cpp says why)
  std::uint32_t device_ = 0;
  int frequency_ = 0;    // the device's
  bool paused_ = false;  // the game thread's copy, to lock only on a change
};
