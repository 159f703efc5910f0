// The web port's sound output: Web Audio's own playback. Each sound is decoded once, as
// the native mixer decodes it, into an AudioBuffer; each Play starts a buffer source at
// once, so a hit sounds in the frame of the hit. The browser mixes on its own audio
// thread, and nothing runs on the page's thread between plays: SDL's audio would mix there,
// through a ScriptProcessorNode (which browsers deprecate) calling back 86 times a second.
//
// The page makes the round's audio context, its destination turned into the page's volume
// (the mute), and resumes it on the tap that starts the round: browsers start sound only
// after one. It hands the context over where SDL's audio took it, Module.SDL2.audioContext.
// The round's sounds live beside it, in Module.pageSound.
#include <emscripten.h>

#include "../asset_file.h"
#include "../port.h"
#include "../sound_output.h"

namespace {

constexpr int kChannels = 2;

// Takes the page's audio context; its sample rate, or 0 where the page gives none.
EM_JS(int, page_sound_open, (), {
  const context = Module['SDL2'] && Module['SDL2'].audioContext;
  if (!context) return 0;
  Module.pageSound = {context, buffers: [], voices: [], sounding: new Set(), paused: false};
  return context.sampleRate;
});

// Stops every voice and closes the context: it is this round's alone.
EM_JS(void, page_sound_close, (), {
  const sound = Module.pageSound;
  sound.paused = false;
  for (const source of sound.sounding) source.stop();
  sound.context.close();
  delete Module.pageSound;
});

// `frames` stereo frames, interleaved 32-bit floats at `samples`, on `voices` voices.
EM_JS(void, page_sound_add, (int number, const float* samples, int frames, int voices), {
  const sound = Module.pageSound;
  let buffer = null;  // an empty sound plays nothing
  if (frames > 0) {
    buffer = sound.context.createBuffer(2, frames, sound.context.sampleRate);
    const left = buffer.getChannelData(0), right = buffer.getChannelData(1);
    for (let i = 0, at = samples >> 2; i < frames; ++i, at += 2) {
      left[i] = HEAPF32[at];
      right[i] = HEAPF32[at + 1];
    }
  }
  sound.buffers[number] = buffer;
  sound.voices[number] = new Array(voices).fill(null);
});

// A voice restarted stops its last source. While the game is paused the context rests as
// soon as the last source has ended, as the native mixer's audio thread naps.
EM_JS(void, page_sound_play, (int number, int voice), {
  const sound = Module.pageSound, buffer = sound.buffers[number], voices = sound.voices[number];
  if (!voices || voice >= voices.length) return;
  if (voices[voice]) voices[voice].stop();
  voices[voice] = null;
  if (!buffer) return;
  const source = sound.context.createBufferSource();
  source.buffer = buffer;
  source.connect(sound.context.destination);
  source.onended = () => {
    sound.sounding.delete(source);
    if (voices[voice] === source) voices[voice] = null;
    if (sound.paused && !sound.sounding.size) sound.context.suspend();
  };
  sound.sounding.add(source);
  voices[voice] = source;
  source.start();
});

EM_JS(void, page_sound_pause, (bool paused), {
  const sound = Module.pageSound;
  sound.paused = paused;
  if (!paused) sound.context.resume();
  else if (!sound.sounding.size) sound.context.suspend();
});

class PageSound final : public SoundOutput {
 public:
  bool Open(std::string* reason) override {
    if (frequency_) return true;
    frequency_ = page_sound_open();
    if (!frequency_) {
      *reason = "the page gave no audio context";
      return false;
    }
    paused_ = false;
    return true;
  }

  void Close() override {
    if (!frequency_) return;
    page_sound_close();
    frequency_ = 0;
  }

  bool IsOpen() const override { return frequency_ != 0; }

  bool Add(int sound, const std::vector<std::uint8_t>& wav, int voices, std::string* reason) override {
    if (!frequency_) {
      *reason = "no sound device";
      return false;
    }
    std::vector<Uint8> samples;  // at the context's rate: resampled as the native mixer resamples
    if (!DecodeWav(wav, AUDIO_F32SYS, kChannels, frequency_, &samples, reason)) return false;
    page_sound_add(sound, reinterpret_cast<const float*>(samples.data()),
                   static_cast<int>(samples.size() / (kChannels * sizeof(float))), voices);
    return true;
  }

  void Play(int sound, int voice) override {
    if (frequency_) page_sound_play(sound, voice);
  }

  void SetPaused(bool paused) override {
    if (!frequency_ || paused == paused_) return;
    paused_ = paused;
    page_sound_pause(paused);
  }

 private:
  int frequency_ = 0;  // the context's sample rate; 0: not open
  bool paused_ = false;
};

}  // namespace

SoundOutput& PortSound() {
  static PageSound sound;
  return sound;
}
