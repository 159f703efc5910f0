// What the tests share: the hole layout and the kinds' worth as the tests expect them
// (their own copies, not the game's), the files the game loads, small hand-made asset files
// in flat colours that make every layer of a frame recognisable by a pixel, a temporary
// folder that becomes the working directory, and a copy of a presented frame.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "shell/game_state.h"

namespace fixture {

// The hole layout, hole 0 to 9, and a point well inside hole i's target box.
constexpr int kAnax[10] = {147, 331, 515, 55, 239, 423, 607, 147, 331, 515};
constexpr int kAnay[10] = {150, 150, 150, 288, 288, 288, 288, 426, 426, 426};
constexpr int HoleX(int i) { return kAnax[i] + 69; }
constexpr int HoleY(int i) { return kAnay[i] + 74; }

// What a hit on each kind 0..7 is worth: points and power in normal play, points in
// rapid-hit mode.
struct Worth {
  int points, power, rapidPoints;
};
constexpr Worth kWorth[8] = {{0, 0, 0}, {3, 6, 3}, {3, 3, 1}, {2, 2, 1}, {2, 2, 1}, {1, 12, 1}, {1, 1, 1}, {-1, 0, -1}};

// A whole round without rapid-hit mode, in frames.
constexpr int kRoundFrames = kLeadInFrames + kRoundSeconds * kFramesPerSecond + kEndFrames;

// The clock as the HUD shows it before play, in play's first frame, and from its end on.
constexpr const char* kClockAtStart = "残り60秒00";
constexpr const char* kClockInPlay = "残り59秒98";
constexpr const char* kClockAtEnd = "残り00秒00";

// The files the game loads from ./tool/: the nine pictures in load order, then the sounds.
constexpr const char* kAssetFiles[] = {"haikei.bmp", "ana.bmp",   "start.bmp", "haiten.bmp", "ami.bmp",
                                       "pwaku.bmp",  "powar.bmp", "renda.bmp", "carsol.bmp", "se01.wav"};
constexpr int kPictureFiles = 9;
constexpr int kHitSoundFile = kPictureFiles;

constexpr std::uint32_t kMagenta = 0xFF00FF;
constexpr std::uint32_t kBackgroundColor = 0x203020;
constexpr std::uint32_t kLegendColor = 0x303060;
constexpr std::uint32_t kHighlightColor = 0xFFFF00;
constexpr std::uint32_t kGaugeFrameColor = 0x808080;
constexpr std::uint32_t kBarNormal = 0x00C000, kBarRapid = 0xC00000;
constexpr std::uint32_t kTokenColor = 0xFFD700;
constexpr std::uint32_t kPointerUp = 0x0000FF, kPointerDown = 0x00FFFF;
constexpr std::uint32_t HoleColor(int kind) { return 0x400000u + 0x1000u * kind + 0x10u * kind; }
constexpr std::uint32_t BannerColor(int frame) { return 0x000040u + 0x200000u * (frame + 1); }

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

// A 24-bit uncompressed BMP; `pixel` gives 0xRRGGBB for each point.
inline std::vector<std::uint8_t> Bmp(int w, int h, const std::function<std::uint32_t(int, int)>& pixel) {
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

inline void WriteBmp(const std::filesystem::path& path, int w, int h,
                     const std::function<std::uint32_t(int, int)>& pixel) {
  WriteFile(path, Bmp(w, h, pixel));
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

using Pixels = std::function<std::uint32_t(int x, int y)>;

// One picture per file the game loads, in load order.
struct Pictures {
  Pixels pixels[kPictureFiles];
};

// Every layer in its own flat colour, so that one pixel tells which layer shows there.
inline Pictures LayerPictures() {
  return {{
      [](int, int) { return kBackgroundColor; },
      [](int x, int) { return HoleColor(x / 138); },
      [](int, int y) { return BannerColor(y / 200); },
      [](int, int) { return kLegendColor; },
      [](int, int) { return kHighlightColor; },
      [](int x, int y) { return x >= 3 && x < 243 && y >= 3 && y < 23 ? kMagenta : kGaugeFrameColor; },
      [](int, int y) { return y < 20 ? kBarNormal : kBarRapid; },
      [](int, int) { return kTokenColor; },
      [](int x, int) { return x < 26 ? kPointerUp : kPointerDown; },
  }};
}

// For a player that reads frames: the legend, highlight, gauge frame and pointer are
// transparent and each banner is a 10 x 10 marker in its top-left corner, so that nothing
// hides the holes, the bar or the token.
inline Pictures ReadablePictures() {
  Pictures p = LayerPictures();
  auto clear = [](int, int) { return kMagenta; };
  p.pixels[2] = [](int x, int y) { return x < 10 && y % 200 < 10 ? BannerColor(y / 200) : kMagenta; };
  p.pixels[3] = p.pixels[4] = p.pixels[5] = p.pixels[8] = clear;
  return p;
}

// A temporary working directory holding tool/ with the files the game loads.
class AssetDir {
 public:
  explicit AssetDir(const Pictures& pictures = LayerPictures()) {
    constexpr int kSize[kPictureFiles][2] = {{800, 600}, {138 * 8, 138}, {640, 1000}, {110, 150}, {144, 116},
                                             {246, 26},  {240, 40},      {28, 34},    {52, 26}};
    for (int i = 0; i < kPictureFiles; ++i) WriteBmp(Path(kAssetFiles[i]), kSize[i][0], kSize[i][1], pictures.pixels[i]);
    for (int i = kPictureFiles; i < static_cast<int>(std::size(kAssetFiles)); ++i) WriteWav(Path(kAssetFiles[i]));
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  ~AssetDir() { std::filesystem::current_path(previous_); }
  std::string Path(const std::string& name) const { return (dir_.path() / "tool" / name).string(); }

 private:
  TempDir dir_{"quibbet-test"};
  std::filesystem::path previous_;
};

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
