#include "sound.h"

#include <SDL.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace {

constexpr int kFrequency = 44100;
constexpr Uint16 kFormat = AUDIO_S16SYS;  // the mix's format: the device converts if it must
constexpr int kChannels = 2;
constexpr int kFrameBytes = 2 * kChannels;
constexpr Uint16 kBufferFrames = 512;  // keeps a hit's sound within about 12 ms of its frame

}  // namespace

// The audio device's thread wakes every buffer (11.6 ms) to mix, silence too: a few tenths
// of a per cent of a core, which is most of what the game costs while it is paused. So
// once no voice has played for a while, or at once while the game is paused, the callback
// waits instead until a voice starts, play resumes or the device closes. The next sound
// then starts a buffer later than it would have. Shorter silences keep their beat, so a
// recording of the game's sound (as the tests make) stays in step with the clock over them.
//
// Never destroyed: when the X server goes away Xlib ends the process from inside a call,
// and the exit must not wait on a condition the napping audio thread still waits on, nor
// free samples it may be mixing.
struct SoundMixer::State {
  static constexpr Uint64 kQuietMs = 1500;  // silence in play before the audio thread naps

  struct Sound {
    std::vector<Uint8> samples;       // in the mix's format
    std::vector<std::size_t> played;  // by voice: bytes played; samples.size(): silent
  };

  std::mutex lock;  // over everything below
  std::condition_variable wake;
  std::vector<Sound> sounds;  // by sound number
  bool paused = false;   // the game is paused
  bool closing = false;  // the device is closing: do not nap
  Uint64 lastSound = 0;  // when a voice last sounded

  // Fills `stream` with the sum of the voices sounding; false when none was.
  bool Mix(Uint8* stream, int bytes) {
    SDL_memset(stream, 0, bytes);
    bool sounding = false;
    for (Sound& sound : sounds) {
      for (std::size_t& played : sound.played) {
        std::size_t left = sound.samples.size() - played;
        if (left == 0) continue;
        std::size_t now = std::min(left, static_cast<std::size_t>(bytes));
        SDL_MixAudioFormat(stream, sound.samples.data() + played, kFormat, static_cast<Uint32>(now), SDL_MIX_MAXVOLUME);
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

  // On the audio thread (on the web, the game's own).
  static void Callback(void* self, Uint8* stream, int bytes) {
    State& s = *static_cast<State*>(self);
    std::unique_lock<std::mutex> hold(s.lock);
#ifdef __EMSCRIPTEN__  // there a wait would stop the game itself
    s.Mix(stream, bytes);
#else
    Uint64 now = SDL_GetTicks64();
    if (s.Mix(stream, bytes)) {
      s.lastSound = now;
      return;
    }
    bool quiet = now - s.lastSound >= kQuietMs;
    s.wake.wait(hold, [&s, quiet] { return s.closing || s.AnyVoiceStarted() || (!quiet && !s.paused); });
#endif
  }
};

SoundMixer::SoundMixer() : s_(*new State) {}

bool SoundMixer::Open(std::string* reason) {
  if (device_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *reason = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{}, got{};
  want.freq = kFrequency;
  want.format = kFormat;
  want.channels = kChannels;
  want.samples = kBufferFrames;
  want.callback = &State::Callback;
  want.userdata = &s_;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device_ == 0) {
    *reason = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  {
    std::lock_guard<std::mutex> hold(s_.lock);
    s_.closing = false;
    s_.paused = paused_ = false;
    s_.lastSound = SDL_GetTicks64();
  }
  frequency_ = got.freq;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SoundMixer::Close() {
  if (!device_) return;
  {
    std::lock_guard<std::mutex> hold(s_.lock);
    s_.closing = true;
  }
  s_.wake.notify_one();
  SDL_CloseAudioDevice(device_);  // waits for the audio thread to end
  device_ = 0;
  {
    std::lock_guard<std::mutex> hold(s_.lock);
    s_.sounds.clear();
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundMixer::Add(int sound, const std::vector<std::uint8_t>& wav, int voices, std::string* reason) {
  if (!device_) {
    *reason = "no sound device";
    return false;
  }
  SDL_AudioSpec spec;
  Uint8* decoded = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1, &spec, &decoded, &length)) {
    *reason = SDL_GetError();
    return false;
  }
  // Converted once here, so that the callback only adds. An empty sound is allowed: it
  // plays nothing.
  State::Sound converted;
  bool ok = true;
  if (length > 0) {
    SDL_AudioStream* stream = SDL_NewAudioStream(spec.format, spec.channels, spec.freq, kFormat, kChannels, frequency_);
    ok = stream && SDL_AudioStreamPut(stream, decoded, static_cast<int>(length)) == 0 &&
         SDL_AudioStreamFlush(stream) == 0;
    if (ok) {
      converted.samples.resize(SDL_AudioStreamAvailable(stream) / kFrameBytes * kFrameBytes);
      int bytes = static_cast<int>(converted.samples.size());
      ok = bytes == 0 || SDL_AudioStreamGet(stream, converted.samples.data(), bytes) == bytes;
    }
    if (!ok) *reason = SDL_GetError();
    SDL_FreeAudioStream(stream);
  }
  SDL_FreeWAV(decoded);
  if (!ok) return false;
  converted.played.assign(voices, converted.samples.size());
  std::lock_guard<std::mutex> hold(s_.lock);
  if (static_cast<int>(s_.sounds.size()) <= sound) s_.sounds.resize(sound + 1);
  s_.sounds[sound] = std::move(converted);
  return true;
}

void SoundMixer::Play(int sound, int voice) {
  if (!device_) return;
  {
    std::lock_guard<std::mutex> hold(s_.lock);
    if (sound < 0 || sound >= static_cast<int>(s_.sounds.size())) return;
    std::vector<std::size_t>& played = s_.sounds[sound].played;
    if (voice < 0 || voice >= static_cast<int>(played.size())) return;
    played[voice] = 0;
  }
  s_.wake.notify_one();
}

void SoundMixer::SetPaused(bool paused) {
  if (!device_ || paused == paused_) return;
  paused_ = paused;
  {
    std::lock_guard<std::mutex> hold(s_.lock);
    s_.paused = paused;
  }
  s_.wake.notify_one();
}
