// The sound output: the window backend (window.cpp) calls everything here, on the game's
// thread: Open, then Add for each sound, Play and SetPaused during the game, Close at the
// end. Which output a port has is its answer to PortSound (port.h):
//   sound_mixer.h        our own mixer on SDL's audio device (Linux, Windows)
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
