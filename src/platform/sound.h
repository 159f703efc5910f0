// The sound output: the window backend (window.cpp) calls everything here, on the game's
// thread: Open, then Add for each sound, Play and SetPaused during the game, Close at the
// end. Which output a target has is its answer to TargetSound (target.h):
//   sound.cpp            our own mixer on SDL's audio device (Linux, Windows), below
//   web/page_sound.cpp   the browser's own playback of Web Audio buffers
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Starts the output; false with the reason when there is none. Chatter of the system's
  // libraries on stderr is the caller's to silence.
  virtual bool Open(std::string* reason) = 0;
  // Stops every voice and forgets the sounds; safe when not open.
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Decodes `wav` once into what the output plays; `sound` names it in Play. False with
  // the reason when it cannot be decoded or the output is not open.
  virtual bool Add(int sound, const std::vector<std::uint8_t>& wav, int voices, std::string* reason) = 0;
  // Starts `voice` of `sound` from the beginning, cutting off what that voice was playing.
  virtual void Play(int sound, int voice) = 0;
  // While the game is paused the output rests as soon as nothing sounds.
  virtual void SetPaused(bool paused) = 0;
};

// The game's own mixer on SDL's audio device: a few short WAV sounds, each on a fixed number
// of voices, summed with clipping as a mixer's channels at full volume are. It is all the
// game needs; SDL_mixer's decoders and their libraries cost start-up time and memory.
//
// Nothing here waits for the audio thread longer than it takes to mix one buffer (a few
// microseconds). SDL's audio thread mixes in the device's callback and naps there while
// nothing sounds (native_waits.cpp says when).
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
  bool Add(int sound, const std::vector<std::uint8_t>& wav, int voices, std::string* reason) override;  // in the device's format
  void Play(int sound, int voice) override;
  void SetPaused(bool paused) override;  // the audio thread naps

 private:
  struct State;  // sound_state.h
  template <typename Call>
  void OnDevice(Call call);  // `call` takes SDL's device lock: made with naps held off

  State& s_;  // what the audio thread shares; never destroyed (sound_state.h says why)
  std::uint32_t device_ = 0;
  int frequency_ = 0;    // the device's
  bool paused_ = false;  // the game thread's copy, to lock only on a change
};
