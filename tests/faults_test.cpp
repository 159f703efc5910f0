// The game under faults and bad input, through WinMain on the headless backend: missing
// and damaged asset files, early ways out of rapid-hit mode, a pause in every mode, and
// input no player would give.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "fixture.h"
#include "platform/headless.h"

namespace {

using namespace fixture;

// The files the game loads: the pictures in load order, then the sounds.
const std::vector<std::string> kFiles = [] {
  std::vector<std::string> files;
  for (const expected::Picture& picture : expected::kPictures) files.push_back(picture.file);
  for (const expected::Sound& sound : expected::kSounds) files.push_back(sound.file);
  return files;
}();
bool IsPicture(int file) { return file < expected::kPictureCount; }

// A frame-reading player: it clicks through the holes blind, one press and one release
// per hole, and sweeps a held button into the bonus token whenever it sees one. That
// fills the gauge and reaches rapid-hit mode within a round of the fixture assets.
struct Clicker {
  std::optional<Place> token;  // where the last frame showed it
  bool rapid = false;          // the last frame showed the rapid-hit bar

  void Watch(const PresentedFrame& f) {
    token = FindToken(f);
    rapid = f.Pixel(113, 10) == kBarRapid;
  }
  ScriptedInput Input(int frame) const {
    if (token) return {.x = token->x - 5 + 14, .y = token->y + 17, .buttons = 1};
    int hole = frame / 2 % expected::kHoles;
    return {.x = HoleX(hole), .y = HoleY(hole), .buttons = frame % 2};
  }
};

struct Outcome {
  int exitCode = -2;
  int frames = 0;
  std::string err;
  std::map<int, std::size_t> frameHashes;  // pixels and text of the frames asked for
  std::vector<std::string> timeLines;
  std::vector<bool> rapid;  // the frame shows the rapid-hit bar
  std::vector<std::function<bool(const PresentedFrame&)>> probes;
  std::vector<int> probed;  // the first frame in which each probe held, or -1
  std::vector<SoundPlayed> sounds;

  std::vector<std::size_t> Hashes(int from, int to) const {
    std::vector<std::size_t> hashes;
    for (auto it = frameHashes.lower_bound(from); it != frameHashes.end() && it->first < to; ++it)
      hashes.push_back(it->second);
    return hashes;
  }
};

// Plays one round (or part of one) in the current directory with the headless backend.
// `input` gets the frame number and the clicker's view; probes are checked on every frame;
// the frames `hash` picks are hashed.
Outcome Play(const std::function<ScriptedInput(int frame, int inactiveChecks, const Clicker&)>& input,
             std::vector<std::function<bool(const PresentedFrame&)>> probes = {},
             const std::function<bool(int frame)>& hash = nullptr) {
  Outcome run;
  Clicker clicker;
  run.probes = std::move(probes);
  run.probed.assign(run.probes.size(), -1);
  HeadlessConfig config;
  config.calendarTime = 1700000000;
  config.input = [&](int frame, int inactiveChecks) { return input(frame, inactiveChecks, clicker); };
  config.onFlip = [&](const PresentedFrame& f) {
    clicker.Watch(f);
    std::string time;
    for (const DrawnText& t : f.texts)
      if (t.x == 580 && t.y == 5) time = t.text;
    if (hash && hash(f.index)) {
      std::string_view bytes(reinterpret_cast<const char*>(f.pixels), sizeof(std::uint32_t) * f.pitch * 600);
      std::size_t h = std::hash<std::string_view>{}(bytes);
      for (const DrawnText& t : f.texts) h = h * 31 + std::hash<std::string>{}(t.text);
      run.frameHashes[f.index] = h;
    }
    run.timeLines.push_back(time);
    run.rapid.push_back(clicker.rapid);
    for (size_t i = 0; i < run.probes.size(); ++i)
      if (run.probed[i] < 0 && run.probes[i](f)) run.probed[i] = f.index;
  };
  testing::internal::CaptureStderr();
  Round round = RunRound(config);
  run.err = testing::internal::GetCapturedStderr();
  run.exitCode = round.exitCode;
  run.frames = round.frames;
  run.sounds = round.sounds;
  return run;
}

ScriptedInput Clicking(int frame, int, const Clicker& c) { return c.Input(frame); }

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// What each picture draws, as a pixel of its fixture colour that nothing else paints, seen
// in some frame of a clicked-through round.
std::vector<std::function<bool(const PresentedFrame&)>> LayerProbes() {
  auto at = [](int x, int y, std::uint32_t colour) {
    return [=](const PresentedFrame& f) { return f.Pixel(x, y) == colour; };
  };
  const int x0 = expected::kHoleX[0], y0 = expected::kHoleY[0];
  return {
      at(5, 590, kBackgroundColor),
      at(x0 + 20, y0 + 20, HoleColor(0)),
      at(200, 100, BannerColor(0)),
      at(5, 140, kLegendColor),
      at(x0 - 2, y0 + 60, kHighlightColor),  // the highlight shows beside the cell
      at(110, 0, kGaugeFrameColor),
      at(113, 10, kBarNormal),
      [](const PresentedFrame& f) { return FindToken(f).has_value(); },
      [](const PresentedFrame& f) {  // the pointer sprite: the clicker aims at a hole's centre
        for (int hole = 0; hole < expected::kHoles; ++hole) {
          std::uint32_t c = f.Pixel(HoleX(hole) + 5, HoleY(hole));
          if (c == kPointerUp || c == kPointerDown) return true;
        }
        return false;
      },
  };
}

// The sounds of a run played before frame `stop`, as they would be numbered with the sound
// in slot `missing` (if any) not loaded: its plays gone, the later sounds one lower.
std::vector<std::tuple<int, int, int>> Plays(const std::vector<SoundPlayed>& sounds, int stop, int missing = -1) {
  std::vector<std::tuple<int, int, int>> plays;
  for (const SoundPlayed& s : sounds)
    if (s.frame < stop && s.sound != missing)
      plays.emplace_back(s.frame, missing >= 0 && s.sound > missing ? s.sound - 1 : s.sound, s.voice);
  return plays;
}

// Every file missing in turn: one warning naming it, the round playing on, and only that
// file's part missing from the picture, or that sound's plays from the sound. Each run lasts
// until every part had shown and every sound played in a round with all the files.
TEST(MissingAsset, EachFileInTurnCostsOnlyWhatItDraws) {
  AssetDir assets;
  Outcome whole = Play(Clicking, LayerProbes());
  ASSERT_EQ(whole.exitCode, 0);
  ASSERT_EQ(whole.err, "");
  ASSERT_EQ(static_cast<int>(whole.probed.size()), expected::kPictureCount);
  for (size_t i = 0; i < whole.probed.size(); ++i) ASSERT_GE(whole.probed[i], 0) << kFiles[i] << " never seen";
  int stop = *std::max_element(whole.probed.begin(), whole.probed.end()) + 1;
  for (int slot = 0; slot < expected::kSoundCount; ++slot) {
    auto played = std::find_if(whole.sounds.begin(), whole.sounds.end(), [&](auto& s) { return s.sound == slot; });
    ASSERT_NE(played, whole.sounds.end()) << expected::kSounds[slot].file << " never played";
    stop = std::max(stop, played->frame + 1);
  }
  auto clickingUntilStop = [&](int frame, int inactiveChecks, const Clicker& c) {
    ScriptedInput in = Clicking(frame, inactiveChecks, c);
    in.close = frame >= stop;
    return in;
  };

  for (int missing = 0; missing < static_cast<int>(kFiles.size()); ++missing) {
    SCOPED_TRACE(kFiles[missing]);
    std::string path = assets.Path(kFiles[missing]);
    std::string saved = path + ".saved";
    std::filesystem::rename(path, saved);
    Outcome run = Play(clickingUntilStop, LayerProbes());
    std::filesystem::rename(saved, path);

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(Lines(run.err), 1) << run.err;
    std::string kind = IsPicture(missing) ? "image" : "sound";
    EXPECT_EQ(run.err.rfind("quibbet: warning: cannot load " + kind + " ./tool/" + kFiles[missing] + ": no such file", 0),
              0u)
        << run.err;
    EXPECT_EQ(run.frames, stop) << "the round played on";
    for (size_t p = 0; p < run.probed.size(); ++p) EXPECT_EQ(run.probed[p] >= 0, static_cast<int>(p) != missing) << kFiles[p];
    if (IsPicture(missing)) {  // every sound still plays (the clicker plays on as it sees fit)
      for (int slot = 0; slot < expected::kSoundCount; ++slot)
        EXPECT_TRUE(std::any_of(run.sounds.begin(), run.sounds.end(), [&](auto& s) { return s.sound == slot; }))
            << expected::kSounds[slot].file;
    } else {  // the same plays, but none of the missing sound
      EXPECT_EQ(Plays(run.sounds, stop), Plays(whole.sounds, stop, missing - expected::kPictureCount));
    }
  }
}

// Damaged files of every sort in every slot: a failed load with one warning, no crash, and
// the game plays on through the lead-in into play until Z.
TEST(DamagedAsset, EveryFileEveryDamageIsOneWarning) {
  struct Damage {
    const char* what;
    std::function<void(const std::string& path, const std::vector<std::uint8_t>& good, bool isWav)> apply;
  };
  auto write = [](const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::remove(path);
    WriteFile(path, bytes);
  };
  std::vector<Damage> damages = {
      {"zero-length", [&](auto& path, auto&, bool) { write(path, {}); }},
      {"truncated to its header", [&](auto& path, auto& good, bool) {
         write(path, std::vector<std::uint8_t>(good.begin(), good.begin() + 50));
       }},
      {"cut off halfway", [&](auto& path, auto& good, bool) {
         write(path, std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2));
       }},
      {"garbage", [&](auto& path, auto& good, bool) {
         std::vector<std::uint8_t> bytes(good.size());
         std::uint32_t state = 12345;
         for (auto& b : bytes) b = static_cast<std::uint8_t>((state = state * 1103515245 + 12345) >> 16);
         write(path, bytes);
       }},
      {"the other format", [&](auto& path, auto&, bool isWav) {
         write(path, isWav ? Bmp(4, 4, [](int, int) { return 0u; }) : Wav(441));
       }},
      {"absurd header", [&](auto& path, auto& good, bool isWav) {
         std::vector<std::uint8_t> bytes = good;
         // Images: 2^31-1 wide and high. Sound: 65535 channels and a data chunk of 4 GiB.
         auto put32 = [&](size_t at, std::uint32_t v) {
           for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
         };
         if (isWav) {
           bytes[22] = bytes[23] = 0xFF;
           put32(40, 0xFFFFFFF0u);
         } else {
           put32(18, 0x7FFFFFFF);
           put32(22, 0x7FFFFFFF);
         }
         write(path, bytes);
       }},
      {"a directory", [&](auto& path, auto&, bool) {
         std::filesystem::remove(path);
         std::filesystem::create_directory(path);
       }},
  };
  constexpr int kZFrame = kLeadInFrames + 10;
  AssetDir assets;
  for (const std::string& file : kFiles) {
    std::string path = assets.Path(file);
    std::vector<std::uint8_t> good(std::filesystem::file_size(path));
    std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(good.data()), good.size());
    bool isWav = file.ends_with(".wav");
    for (const Damage& damage : damages) {
      SCOPED_TRACE(file + " " + damage.what);
      damage.apply(path, good, isWav);
      Outcome run = Play([](int frame, int, const Clicker& c) {
        ScriptedInput in = c.Input(frame);
        in.zHeld = frame >= kZFrame;
        return in;
      });
      std::filesystem::remove_all(path);
      WriteFile(path, good);
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_EQ(run.frames, kZFrame);
      EXPECT_EQ(Lines(run.err), 1) << run.err;
      EXPECT_EQ(run.err.rfind(std::string("quibbet: warning: cannot load ") + (isWav ? "sound" : "image") +
                                  " ./tool/" + file + ": ",
                              0),
                0u)
          << run.err;
    }
  }
}

// The frame in the middle of the first rapid-hit mode of a clicked-through round.
int MidRapidHitFrame(const Outcome& run) {
  int first = static_cast<int>(std::find(run.rapid.begin(), run.rapid.end(), true) - run.rapid.begin());
  int last = first;
  while (last + 1 < static_cast<int>(run.rapid.size()) && run.rapid[last + 1]) ++last;
  return (first + last) / 2;
}

TEST(RapidHit, CloseAndZEndItAtOnce) {
  AssetDir assets;
  Outcome whole = Play(Clicking);
  int f = MidRapidHitFrame(whole);
  ASSERT_LT(f, whole.frames);
  ASSERT_TRUE(whole.rapid[f]);
  ASSERT_EQ(whole.timeLines[f], whole.timeLines[f - 1]) << "the clock stands still";
  struct Case {
    const char* what;
    bool close, z;
  };
  for (Case c : {Case{"close", true, false}, {"Z", false, true}, {"close with Z", true, true}}) {
    Outcome run = Play([&](int frame, int, const Clicker& clicker) {
      ScriptedInput in = clicker.Input(frame);
      in.close = c.close && frame >= f;
      in.zHeld = c.z && frame >= f;
      return in;
    });
    EXPECT_EQ(run.exitCode, 0) << c.what;
    EXPECT_EQ(run.frames, f) << c.what << ": not a frame more";
    EXPECT_TRUE(run.rapid.back()) << c.what;
  }
}

// A pause anywhere changes nothing: the same frames in the same order, whatever the
// player does while the window is inactive, even holding Z and the button. A frame makes
// three or four event checks (key, clear, flip, messages); the pause begins at each of the
// first three in turn, so that every blocking call must hold the game. The frames around
// the pause are compared, and each run is closed a second after it.
TEST(Pause, LeavesEveryFrameAsItWouldHaveBeen) {
  AssetDir assets;
  Outcome first = Play(Clicking);
  ASSERT_EQ(first.exitCode, 0);
  int rapidFrame = MidRapidHitFrame(first);
  ASSERT_TRUE(first.rapid[rapidFrame]);
  struct Case {
    const char* what;
    int frame;
  };
  const Case cases[] = {{"lead-in", 90}, {"play", 1000}, {"rapid-hit", rapidFrame}, {"end", first.frames - 100}};
  constexpr int kBefore = 1, kAfter = kFramesPerSecond;
  auto around = [](int at) { return [at](int frame) { return frame >= at - kBefore && frame < at + kAfter; }; };
  Outcome whole = Play(Clicking, {}, [&](int frame) {
    return std::any_of(std::begin(cases), std::end(cases), [&](const Case& c) { return around(c.frame)(frame); });
  });
  for (Case c : cases) {
    for (int check = 1; check <= 3; ++check) {
      int checks = 0;
      bool pausing = false, paused = false;
      Outcome run = Play([&](int frame, int inactiveChecks, const Clicker& clicker) {
        if (frame == c.frame && !paused && (pausing || ++checks == check)) {
          pausing = inactiveChecks < 500;
          paused = !pausing;
          if (pausing) return ScriptedInput{.x = 400, .y = 300, .buttons = 1, .zHeld = true, .active = false};
        }
        ScriptedInput in = clicker.Input(frame);
        in.close = frame >= c.frame + kAfter;
        return in;
      }, {}, around(c.frame));
      EXPECT_TRUE(paused) << c.what << ", check " << check;
      EXPECT_EQ(run.exitCode, 0) << c.what << ", check " << check;
      EXPECT_EQ(run.Hashes(c.frame - kBefore, c.frame + kAfter), whole.Hashes(c.frame - kBefore, c.frame + kAfter))
          << c.what << ", check " << check;
    }
  }
}

// Input no player gives: the pointer far outside the window at the extremes of its range,
// the button held from the first frame to the last, the button flickering every frame.
TEST(OddInput, RoundPlaysOnToItsEnd) {
  struct Case {
    const char* what;
    std::function<ScriptedInput(int)> input;
  };
  std::vector<Case> cases = {
      {"pointer at the far corners of X's coordinates", [](int f) {
         int corner = f / 7 % 4;
         return ScriptedInput{.x = corner & 1 ? 32767 : -32768, .y = corner & 2 ? 32767 : -32768, .buttons = f % 2};
       }},
      {"pointer crossing the window's edges", [](int f) {
         return ScriptedInput{.x = (f * 37) % 1000 - 100, .y = (f * 53) % 800 - 100, .buttons = f / 3 % 2};
       }},
      {"button held throughout", [](int) { return ScriptedInput{.x = HoleX(5), .y = HoleY(5), .buttons = 7}; }},
      {"every button flickering", [](int f) { return ScriptedInput{.x = HoleX(f % 10), .y = HoleY(f % 10), .buttons = f % 8}; }},
  };
  AssetDir assets;
  for (const Case& c : cases) {
    Outcome run = Play([&](int frame, int, const Clicker&) { return c.input(frame); });
    EXPECT_EQ(run.exitCode, 0) << c.what;
    EXPECT_EQ(run.err, "") << c.what;
    ASSERT_GE(run.frames, kRoundFrames) << c.what;
    EXPECT_EQ(run.timeLines.back(), "残り00秒00") << c.what;
  }
}

}  // namespace
