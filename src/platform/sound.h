// The game's own mixer on SDL's audio device: a few short WAV sounds, each on a fixed number
// of voices, summed with clipping as a mixer's channels at full volume are. It is all the
// game needs; SDL_mixer's decoders and their libraries cost start-up time and memory.
//
// The window backend (window.cpp) calls everything here, on the game's thread: Open, then
// Add for each sound, Play and SetPaused during the game, Close at the end. Nothing here
// waits for the audio thread longer than it takes to mix one buffer (a few microseconds).
// SDL's audio thread mixes in the device's callback and naps there while nothing sounds
// (native_waits.cpp says when); on the web the browser calls it on the game's own thread,
// and it never naps (web/web.cpp).
//
// The rule that keeps the nap from deadlocking: SDL's audio device is this class's alone.
// SDL holds the device's lock around the callback, so a call that takes it during a nap
// (SDL_LockAudioDevice, SDL_PauseAudioDevice, SDL_CloseAudioDevice, and SDL_Quit or
// SDL_QuitSubSystem(SDL_INIT_AUDIO), which close open devices) would wait for ever. Only
// this class makes such calls, each through OnDevice, which wakes the callback first; the
// game calls SDL_Quit only after Close. sound_test checks a Close during a nap under a
// watchdog.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SoundMixer {
 public:
  SoundMixer();
  SoundMixer(const SoundMixer&) = delete;
  SoundMixer& operator=(const SoundMixer&) = delete;

  // Starts SDL's audio and opens the default device; false with the reason when there is
  // none. SDL's own chatter on stderr is the caller's to silence.
  bool Open(std::string* reason);
  // Stops the device and forgets the sounds; safe when not open.
  void Close();
  bool IsOpen() const { return device_ != 0; }

  // Decodes `wav` once into the device's format; `sound` names it in Play. False with the
  // reason when it cannot be decoded or the device is not open.
  bool Add(int sound, const std::vector<std::uint8_t>& wav, int voices, std::string* reason);
  // Starts `voice` of `sound` from the beginning, cutting off what that voice was playing.
  void Play(int sound, int voice);
  // While the game is paused the audio thread naps as soon as nothing sounds.
  void SetPaused(bool paused);

 private:
  struct State;  // sound_state.h
  template <typename Call>
  void OnDevice(Call call);  // `call` takes SDL's device lock: made with naps held off

  State& s_;  // what the audio thread shares; never destroyed (sound_state.h says why)
  std::uint32_t device_ = 0;
  int frequency_ = 0;    // the device's
  bool paused_ = false;  // the game thread's copy, to lock only on a change
};
