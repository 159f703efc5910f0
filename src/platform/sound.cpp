#include "sound.h"

#include "asset_file.h"
#include "sound_state.h"
#include "target.h"

namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr Uint16 kBufferFrames = 512;  // keeps a hit's sound within about 12 ms of its frame

}  // namespace

// SDL holds the device's lock around the callback, and the callback may nap (native_waits.cpp):
// an SDL call that takes that lock (pausing or closing the device, SDL_LockAudioDevice) made
// during a nap would wait for ever. Every such call is made through here, which wakes the
// callback and keeps it from napping again until the call has returned. The game's thread
// holds no lock of ours meanwhile: the callback takes ours inside SDL's.
template <typename Call>
void SoundMixer::OnDevice(Call call) {
  {
    std::lock_guard<std::mutex> hold(s_.lock);
    ++s_.deviceCalls;
  }
  s_.wake.notify_one();
  call();
  std::lock_guard<std::mutex> hold(s_.lock);
  --s_.deviceCalls;
}

SoundMixer::SoundMixer() : s_(*new State) {}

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
    s_.paused = paused_ = false;
    s_.lastSound = SDL_GetTicks64();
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
  // Converted once here, so that the callback only adds. An empty sound is allowed: it
  // plays nothing.
  State::Sound converted;
  if (!DecodeWav(wav, kMixFormat, kChannels, frequency_, &converted.samples, reason)) return false;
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

// Linux and Windows: our own mixer on SDL's audio device.
SoundOutput& TargetSound() {
  static SoundMixer mixer;
  return mixer;
}
