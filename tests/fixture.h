// What the tests share besides their expectations (expected.h): small hand-made asset files
// in flat colours that make every layer of a frame recognisable by a pixel, a temporary
// folder that becomes the working directory, the platform started headless for drawing by
// hand, a whole round run headless, and readers of a presented frame: a copy of it, what
// stands in a hole, where the token is.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "expected.h"
#include "platform/headless.h"
#include "shell/game_state.h"

namespace fixture {

using expected::HoleX, expected::HoleY;

// A whole round without rapid-hit mode, in frames.
constexpr int kRoundFrames = kLeadInFrames + expected::kRoundSeconds * kFramesPerSecond + kEndFrames;

// The clock as the HUD shows it: whole seconds and hundredths of a second, two digits each.
inline std::string ClockText(int seconds, int frames) {
  char text[32];
  std::snprintf(text, sizeof text, "残り%02d秒%02d", seconds, frames * 100 / kFramesPerSecond);
  return text;
}
// The clock after `ticks` frames of play.
inline std::string ClockAfter(int ticks) {
  int left = expected::kRoundSeconds * kFramesPerSecond - ticks;
  return ClockText(left / kFramesPerSecond, left % kFramesPerSecond);
}
// Before play, in play's first frame, and from its end on.
inline const std::string kClockAtStart = ClockAfter(0);
inline const std::string kClockInPlay = ClockAfter(1);
inline const std::string kClockAtEnd = ClockText(0, 0);

constexpr std::uint32_t kMagenta = 0xFF00FF;
constexpr std::uint32_t kBackgroundColor = 0x203020;
constexpr std::uint32_t kLegendColor = 0x303060;
constexpr std::uint32_t kHighlightColor = 0xFFFF00;
constexpr std::uint32_t kGaugeFrameColor = 0x808080;
constexpr std::uint32_t kBarNormal = 0x00C000, kBarRapid = 0xC00000;
constexpr std::uint32_t kTokenColor = 0xFFD700;
constexpr std::uint32_t kPointerUp = 0x0000FF, kPointerDown = 0x00FFFF;
constexpr std::uint32_t HoleColor(int kind) { return 0x400000u + 0x1000u * kind + 0x10u * kind; }
constexpr std::uint32_t BannerColor(int cell) { return 0x000040u + 0x200000u * (cell + 1); }

inline void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

using Pixels = std::function<std::uint32_t(int x, int y)>;

// A 24-bit uncompressed BMP; `pixel` gives 0xRRGGBB for each point.
inline std::vector<std::uint8_t> Bmp(int w, int h, const Pixels& pixel) {
  int row = (w * 3 + 3) & ~3;
  std::vector<std::uint8_t> out{'B', 'M'};
  Put32(out, 54 + row * h);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, w);
  Put32(out, h);
  Put16(out, 1);
  Put16(out, 24);
  for (int i = 0; i < 6; ++i) Put32(out, 0);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      std::uint32_t c = pixel(x, y);
      out.push_back(c & 0xFF);
      out.push_back((c >> 8) & 0xFF);
      out.push_back((c >> 16) & 0xFF);
    }
    out.resize(out.size() + row - w * 3, 0);
  }
  return out;
}

// A short 16-bit mono WAV at 44.1 kHz, every sample `level`.
inline std::vector<std::uint8_t> Wav(int samples, std::int16_t level = 0) {
  std::vector<std::uint8_t> out{'R', 'I', 'F', 'F'};
  Put32(out, 36 + samples * 2);
  for (char c : std::string("WAVEfmt ")) out.push_back(c);
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, 1);
  Put32(out, 44100);
  Put32(out, 88200);
  Put16(out, 2);
  Put16(out, 16);
  for (char c : std::string("data")) out.push_back(c);
  Put32(out, samples * 2);
  for (int i = 0; i < samples; ++i) Put16(out, static_cast<std::uint16_t>(level));
  return out;
}

inline void WriteWav(const std::filesystem::path& path) { WriteFile(path, Wav(441)); }

// A fresh directory under the system's temporary directory, removed with the object.
class TempDir {
 public:
  explicit TempDir(const std::string& stem) {
    std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// One picture for each file the game loads, in load order.
struct Pictures {
  Pixels pixels[expected::kPictureCount];
};

// Every layer in its own flat colour, so that one pixel tells which layer shows there.
inline Pictures LayerPictures() {
  Pictures p;
  p.pixels[kBackground] = [](int, int) { return kBackgroundColor; };
  p.pixels[kHoleSheet] = [](int x, int) { return HoleColor(x / expected::kCell); };
  p.pixels[kBannerSheet] = [](int, int y) { return BannerColor(y / 200); };
  p.pixels[kLegend] = [](int, int) { return kLegendColor; };
  p.pixels[kHighlight] = [](int, int) { return kHighlightColor; };
  p.pixels[kGaugeFrame] = [](int x, int y) {
    return x >= 3 && x < 243 && y >= 3 && y < 23 ? kMagenta : kGaugeFrameColor;
  };
  p.pixels[kGaugeBar] = [](int, int y) { return y < 20 ? kBarNormal : kBarRapid; };
  p.pixels[kToken] = [](int, int) { return kTokenColor; };
  p.pixels[kPointer] = [](int x, int) { return x < 26 ? kPointerUp : kPointerDown; };
  return p;
}

// For a player that reads frames: the legend, highlight, gauge frame and pointer are
// transparent and each banner is a 10 x 10 marker in its top-left corner, so that nothing
// hides the holes, the bar or the token.
inline Pictures ReadablePictures() {
  Pictures p = LayerPictures();
  auto clear = [](int, int) { return kMagenta; };
  p.pixels[kBannerSheet] = [](int x, int y) { return x < 10 && y % 200 < 10 ? BannerColor(y / 200) : kMagenta; };
  p.pixels[kLegend] = p.pixels[kHighlight] = p.pixels[kGaugeFrame] = p.pixels[kPointer] = clear;
  return p;
}

// A temporary working directory holding tool/ with the files the game loads, of the sizes
// the tests expect.
class AssetDir {
 public:
  explicit AssetDir(const Pictures& pictures = LayerPictures()) {
    for (int i = 0; i < expected::kPictureCount; ++i) {
      const expected::Picture& picture = expected::kPictures[i];
      WriteFile(Path(picture.file), Bmp(picture.width, picture.height, pictures.pixels[i]));
    }
    for (const expected::Sound& sound : expected::kSounds) WriteWav(Path(sound.file));
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  ~AssetDir() { std::filesystem::current_path(previous_); }
  std::string Path(const std::string& name) const { return (dir_.path() / "tool" / name).string(); }
  // Writes a picture of its own into tool/ and loads it.
  int LoadPicture(const std::string& name, int w, int h, const Pixels& pixel) const {
    WriteFile(Path(name), Bmp(w, h, pixel));
    return LoadImage(Path(name).c_str());
  }

 private:
  TempDir dir_{"quibbet-test"};
  std::filesystem::path previous_;
};

// The platform started headless on the game's 800 x 600 screen with magenta transparent,
// for drawing by hand; shut down with the object.
class HeadlessPlatform {
 public:
  explicit HeadlessPlatform(HeadlessConfig config) {
    SetScreenMode(800, 600, 32, kFramesPerSecond);
    UseHeadlessBackend(std::move(config));
    started_ = InitPlatform() == 0;
    SetTransparentColor(255, 0, 255);
  }
  ~HeadlessPlatform() {
    ShutDownPlatform();
    UseWindowBackend();
  }
  HeadlessPlatform(const HeadlessPlatform&) = delete;
  HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;
  bool started() const { return started_; }

 private:
  bool started_ = false;
};

// What a run of WinMain came to.
struct Round {
  int exitCode = -2;
  int frames = 0;
  std::vector<SoundPlayed> sounds;
};

// Runs WinMain once on the headless backend in the working directory.
inline Round RunRound(HeadlessConfig config) {
  UseHeadlessBackend(std::move(config));
  Round round;
  round.exitCode = WinMain(nullptr, nullptr, nullptr, 0);
  round.frames = HeadlessFrameCount();
  round.sounds = HeadlessSounds();
  UseWindowBackend();
  return round;
}

// The plays of one of the game's sounds. The game loads its sounds in slot order and the
// platform numbers them from 0 as they load, so with every file there a sound's number is
// its slot.
inline std::vector<SoundPlayed> PlaysOf(const std::vector<SoundPlayed>& sounds, SoundSlot slot) {
  std::vector<SoundPlayed> plays;
  for (const SoundPlayed& s : sounds)
    if (s.sound == slot) plays.push_back(s);
  return plays;
}

// The kind standing in a hole of a frame drawn from the fixture pictures, or -1 where
// something covers it. Two opposite corners of the cell are looked at: neither the token
// nor the pointer can cover both.
inline int KindIn(const PresentedFrame& f, int hole) {
  for (int corner : {20, expected::kCell - 21}) {
    std::uint32_t colour = f.Pixel(expected::kHoleX[hole] + corner, expected::kHoleY[hole] + corner);
    for (int kind = 0; kind < expected::kKindCount; ++kind)
      if (colour == HoleColor(kind)) return kind;
  }
  return -1;
}

// The top left of the token where a frame drawn from the fixture pictures shows it.
struct Place {
  int x, y;
};
inline std::optional<Place> FindToken(const PresentedFrame& f) {
  for (int y = 0; y < 600; y += 16) {  // less than its height: no row of it is missed
    for (int x = 0; x < 800; ++x) {
      if (f.Pixel(x, y) != kTokenColor) continue;
      while (x > 0 && f.Pixel(x - 1, y) == kTokenColor) --x;
      while (y > 0 && f.Pixel(x, y - 1) == kTokenColor) --y;
      return Place{x, y};
    }
  }
  return std::nullopt;
}

// A copy of a presented frame, kept past the flip.
struct FrameCopy {
  std::vector<std::uint32_t> pixels;
  int pitch = 0;
  std::vector<DrawnText> texts;

  void Take(const PresentedFrame& f) {
    pixels.assign(f.pixels, f.pixels + f.pitch * 600);
    pitch = f.pitch;
    texts = f.texts;
  }
  std::uint32_t At(int x, int y) const { return pixels[y * pitch + x] & 0xFFFFFF; }
};

}  // namespace fixture
