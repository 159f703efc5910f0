// The mixer on SDL's disk audio driver, which writes what the device plays to a file at
// the device's pace: how voices add up, that a voice starts over, that the audio thread
// naps (the file stops growing) and wakes for a sound and for play resuming, and that
// closing the device during a nap cannot deadlock.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "fixture.h"
#include "platform/sound_mixer.h"

namespace {

using namespace std::chrono_literals;

constexpr int kSoundFrames = 4410;  // 0.1 s: longer than a buffer, so plays made together overlap

// One mixer for the whole run, as the game has: its state outlives it by design.
SoundMixer& Mixer() {
  static SoundMixer* mixer = new SoundMixer;
  return *mixer;
}

class Sound : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    std::string reason;
    ASSERT_TRUE(Mixer().Open(&reason)) << reason;
  }
  void TearDown() override { Mixer().Close(); }

  void Add(int sound, std::int16_t level, int voices, int frames = kSoundFrames) {
    std::string reason;
    ASSERT_TRUE(Mixer().Add(sound, fixture::Wav(frames, level), voices, &reason)) << reason;
  }
  std::uintmax_t Written() { return std::filesystem::file_size(file_); }
  // Waits until the audio thread naps: the file stops growing for 300 ms.
  void WaitForNap() {
    for (int tries = 0; tries < 30; ++tries) {
      std::uintmax_t before = Written();
      std::this_thread::sleep_for(300ms);
      if (Written() == before) return;
    }
    FAIL() << "the audio thread never napped";
  }
  // What the device played, as 16-bit samples (left, right, ...); closes the device.
  std::vector<std::int16_t> Played() {
    Mixer().Close();
    std::ifstream in(file_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
      samples[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                             static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
    return samples;
  }

  fixture::TempDir dir_{"quibbet-sound"};
  std::string file_ = (dir_.path() / "played.raw").string();
};

int Peak(const std::vector<std::int16_t>& samples) {
  int peak = 0;
  for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

// Runs `call` with a watchdog: if it has not returned within `limit` (a deadlock), the
// whole run ends failed, since the stuck thread cannot be joined.
template <typename Call>
void Within(std::chrono::seconds limit, const char* what, Call call) {
  std::future<void> done = std::async(std::launch::async, call);
  if (done.wait_for(limit) == std::future_status::ready) return done.get();
  std::fprintf(stderr, "FAIL: %s did not return within %lld s\n", what, static_cast<long long>(limit.count()));
  std::fflush(stderr);
  std::_Exit(1);
}

long Sounding(const std::vector<std::int16_t>& samples) {
  return std::count_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; }) / 2;
}

TEST_F(Sound, VoicesAddUpAtFullVolumeAndClip) {
  struct Case {
    const char* name;
    std::int16_t level;
    int voices;
    int peak;
    int frames = kSoundFrames;
  } cases[] = {
      {"one voice, as loud as the file", 12000, 1, 12000},
      {"two voices together", 12000, 2, 24000},
      {"three voices clip", 12000, 3, 32767},
      {"clipped below too", -12000, 3, 32768},
      {"an empty sound loads and plays nothing", 12000, 1, 0, 0},
  };
  for (const Case& c : cases) {
    if (!Mixer().IsOpen()) SetUp();
    Add(0, c.level, c.voices, c.frames);
    for (int voice = 0; voice < c.voices; ++voice) Mixer().Play(0, voice);
    std::this_thread::sleep_for(300ms);
    std::vector<std::int16_t> played = Played();
    EXPECT_EQ(Peak(played), c.peak) << c.name;
    // Each voice plays the whole sound once, in both channels.
    EXPECT_GE(Sounding(played), c.frames) << c.name;
    EXPECT_LE(Sounding(played), c.frames + 1024) << c.name;
  }
}

TEST_F(Sound, AVoiceStartsOverAndOthersPlayOn) {
  Add(0, 10000, 2);
  Add(1, 5000, 1);
  Mixer().Play(0, 0);
  Mixer().Play(1, 0);
  std::this_thread::sleep_for(50ms);
  Mixer().Play(0, 0);  // cuts its first play off: the two never overlap
  std::this_thread::sleep_for(300ms);
  std::vector<std::int16_t> played = Played();
  EXPECT_EQ(Peak(played), 15000);
  // From the first start to the end of the second: longer than one play, shorter than two.
  EXPECT_GT(Sounding(played), kSoundFrames + 1000);
  EXPECT_LT(Sounding(played), 2 * kSoundFrames - 1000);
}

TEST_F(Sound, NapsWhilePausedOrQuietAndWakes) {
  struct Case {
    const char* name;
    bool paused;
    std::chrono::milliseconds before;  // until the nap
  } cases[] = {
      {"paused: naps at once", true, 100ms},
      {"in play: keeps its beat for 1.5 s of silence, then naps", false, 1700ms},
  };
  for (const Case& c : cases) {
    if (!Mixer().IsOpen()) SetUp();
    Add(0, 10000, 1);
    Mixer().SetPaused(c.paused);
    std::uintmax_t start = Written();
    if (!c.paused) {
      std::this_thread::sleep_for(400ms);
      EXPECT_GT(Written(), start) << c.name << ": a short silence is played";
    }
    std::this_thread::sleep_for(c.before);
    std::uintmax_t napping = Written();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(Written(), napping) << c.name << ": the thread still mixes silence";
    Mixer().Play(0, 0);  // a sound plays even while paused
    std::this_thread::sleep_for(300ms);
    EXPECT_GT(Written(), napping) << c.name << ": a play did not wake it";
    if (c.paused) {
      std::this_thread::sleep_for(100ms);  // the sound is over: asleep again
      napping = Written();
      std::this_thread::sleep_for(300ms);
      EXPECT_EQ(Written(), napping) << c.name << ": awake after the sound";
      Mixer().SetPaused(false);  // within 1.5 s of the sound: the beat comes back
      std::this_thread::sleep_for(300ms);
      EXPECT_GT(Written(), napping) << c.name << ": play resuming did not wake it";
      std::this_thread::sleep_for(2000ms);  // then quiet for long enough
    }
    Mixer().Close();  // while napping: must not hang
    EXPECT_FALSE(Mixer().IsOpen());
  }
}

// SDL holds the device's lock around the callback: closing the device takes it, so a
// Close made while the callback naps must wake it first or wait for ever.
TEST_F(Sound, CloseDuringANapReturns) {
  for (bool paused : {true, false}) {
    if (!Mixer().IsOpen()) SetUp();
    Mixer().SetPaused(paused);
    WaitForNap();
    Within(10s, paused ? "Close during a nap while paused" : "Close during a nap in play", [] { Mixer().Close(); });
    EXPECT_FALSE(Mixer().IsOpen());
  }
}

}  // namespace
