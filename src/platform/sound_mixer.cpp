// The mixer (sound_mixer.h): the game's thread decodes, starts voices and pauses; SDL's
// audio thread sums the voices in the device's callback.
#include "sound_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <mutex>

#include "asset_file.h"
#include "port.h"

namespace {

constexpr Uint16 kMixFormat = AUDIO_S16SYS;  // the mix's format: the device converts if it must
constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr Uint16 kBufferFrames = 512;  // keeps a hit's sound within about 12 ms of its frame
constexpr Uint64 kQuietMs = 1500;       // silence in play before the audio thread naps (Callback)

}  // namespace

// What the game's thread and the audio thread share: the sounds, their voices and the mix,
// behind one lock.
//
// Never destroyed: when the X server goes away Xlib ends the process from inside a call,
// and the exit must not wait on a condition a napping audio thread still waits on, nor free
// samples it may be mixing.
struct SoundMixer::Shared {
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

  // SDL's device callback, below; `self` is the Shared.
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

// The device's callback, which SDL runs on an audio thread of its own.
//
// That thread wakes every buffer (11.6 ms) to mix, silence too: a few tenths of a per cent
// of a core, which is most of what the game costs while it is paused. So once no voice has
// played for a while, or at once while the game is paused, the callback waits instead until
// a voice starts, play resumes or the game's thread has a call to make into SDL's device
// (OnDevice: SDL holds the device's lock around this callback, and such a call takes it).
// The next sound then starts a buffer later than it would have. Shorter silences keep
// their beat, so a recording of the game's sound (as the tests make) stays in step with
// the clock over them.
void SoundMixer::Shared::Callback(void* self, Uint8* stream, int bytes) {
  Shared& s = *static_cast<Shared*>(self);
  std::unique_lock<std::mutex> hold(s.lock);
  Uint64 now = SDL_GetTicks64();
  if (s.Mix(stream, bytes)) {
    s.lastSound = now;
    return;
  }
  bool quiet = now - s.lastSound >= kQuietMs;
  s.wake.wait(hold, [&s, quiet] { return s.deviceCalls > 0 || s.AnyVoiceStarted() || (!quiet && !s.paused); });
}

// SDL holds the device's lock around the callback, and the callback may nap (above):
// an SDL call that takes that lock (pausing or closing the device, SDL_LockAudioDevice) made
// during a nap would wait for ever. Every such call is made through here, which wakes the
// callback and keeps it from napping again until the call has returned. The game's thread
// holds no lock of ours meanwhile: the callback takes ours inside SDL's.
template <typename Call>
void SoundMixer::OnDevice(Call call) {
  {
    std::lock_guard<std::mutex> hold(shared_.lock);
    ++shared_.deviceCalls;
  }
  shared_.wake.notify_one();
  call();
  std::lock_guard<std::mutex> hold(shared_.lock);
  --shared_.deviceCalls;
}

SoundMixer::SoundMixer() : shared_(*new Shared) {}

bool SoundMixer::Open(std::string* reason) {
  if (device_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *reason = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{}, got{};
  want.freq = kFrequency;
  want.format = kMixFormat;
  want.channels = kChannels;
  want.samples = kBufferFrames;
  want.callback = &Shared::Callback;
  want.userdata = &shared_;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device_ == 0) {
    *reason = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  {
    std::lock_guard<std::mutex> hold(shared_.lock);
    shared_.paused = paused_ = false;
    shared_.lastSound = SDL_GetTicks64();
  }
  frequency_ = got.freq;
  OnDevice([this] { SDL_PauseAudioDevice(device_, 0); });
  return true;
}

void SoundMixer::Close() {
  if (!device_) return;
  OnDevice([this] { SDL_CloseAudioDevice(device_); });  // waits for the audio thread to end
  device_ = 0;
  {
    std::lock_guard<std::mutex> hold(shared_.lock);
    shared_.sounds.clear();
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundMixer::Add(int sound, const std::vector<std::uint8_t>& wav, int voices, std::string* reason) {
  if (!device_) {
    *reason = "no sound device";
    return false;
  }
  // Converted once here, so that the callback only adds. An empty sound is allowed: it
  // plays nothing.
  Shared::Sound converted;
  if (!DecodeWav(wav, kMixFormat, kChannels, frequency_, &converted.samples, reason)) return false;
  converted.played.assign(voices, converted.samples.size());
  std::lock_guard<std::mutex> hold(shared_.lock);
  if (static_cast<int>(shared_.sounds.size()) <= sound) shared_.sounds.resize(sound + 1);
  shared_.sounds[sound] = std::move(converted);
  return true;
}

void SoundMixer::Play(int sound, int voice) {
  if (!device_) return;
  {
    std::lock_guard<std::mutex> hold(shared_.lock);
    if (sound < 0 || sound >= static_cast<int>(shared_.sounds.size())) return;
    std::vector<std::size_t>& played = shared_.sounds[sound].played;
    if (voice < 0 || voice >= static_cast<int>(played.size())) return;
    played[voice] = 0;
  }
  shared_.wake.notify_one();
}

void SoundMixer::SetPaused(bool paused) {
  if (!device_ || paused == paused_) return;
  paused_ = paused;
  {
    std::lock_guard<std::mutex> hold(shared_.lock);
    shared_.paused = paused;
  }
  shared_.wake.notify_one();
}

// Linux and Windows: our own mixer on SDL's audio device.
SoundOutput& PortSound() {
  static SoundMixer mixer;
  return mixer;
}
