// The game's sounds (LoadSound, PlaySound): checked as they load, each played on its voices
// in turn by the backend's sound output (sound_output.h).
#include "parts.h"

#include <cstdio>
#include <string>
#include <vector>

#include "asset_file.h"
#include "context.h"
#include "platform.h"
#include "port.h"

namespace {

std::vector<int> soundVoices, soundNextVoice;  // by sound handle; 0 voices: not playable

}  // namespace

void ForgetSounds() {
  soundVoices.clear();
  soundNextVoice.clear();
}

int LoadSound(const char* path, int voices) {
  if (!PlatformStarted() || voices < 1) return -1;
  YieldBeforeLoading();
  std::string reason;
  std::vector<std::uint8_t> wav;
  if (!ReadAssetFile(path, &wav, &reason) || !CheckWav(wav, &reason)) {
    std::fprintf(stderr, "quibbet: warning: cannot load sound %s: %s\n", path, reason.c_str());
    return -1;
  }
  int sound = static_cast<int>(soundVoices.size());
  bool playable = ActiveBackend().AddSound(sound, wav, voices);
  soundVoices.push_back(playable ? voices : 0);
  soundNextVoice.push_back(0);
  return sound;
}

void PlaySound(int sound) {
  if (sound < 0 || sound >= static_cast<int>(soundVoices.size()) || soundVoices[sound] == 0) return;
  int voice = soundNextVoice[sound];
  soundNextVoice[sound] = (voice + 1) % soundVoices[sound];
  ActiveBackend().PlayVoice(sound, voice);
}
