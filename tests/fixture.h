// Small hand-made asset files for tests: flat colours that make every layer of a frame
// recognisable by a pixel, in a temporary folder that becomes the working directory.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fixture {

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

// A short 16-bit mono WAV.
inline std::vector<std::uint8_t> Wav(int samples) {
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
  out.resize(out.size() + samples * 2, 0);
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

// A temporary working directory holding tool/ with the ten files the game loads, in flat
// colours.
class AssetDir {
 public:
  AssetDir() {
    auto put = [&](const char* name, int w, int h, const std::function<std::uint32_t(int, int)>& pixel) {
      WriteFile(Path(name), Bmp(w, h, pixel));
    };
    put("haikei.bmp", 800, 600, [](int, int) { return kBackgroundColor; });
    put("ana.bmp", 138 * 8, 138, [](int x, int) { return HoleColor(x / 138); });
    put("start.bmp", 640, 1000, [](int, int y) { return BannerColor(y / 200); });
    put("haiten.bmp", 110, 150, [](int, int) { return kLegendColor; });
    put("ami.bmp", 144, 116, [](int, int) { return kHighlightColor; });
    put("pwaku.bmp", 246, 26, [](int x, int y) {
      return x >= 3 && x < 243 && y >= 3 && y < 23 ? kMagenta : kGaugeFrameColor;
    });
    put("powar.bmp", 240, 40, [](int, int y) { return y < 20 ? kBarNormal : kBarRapid; });
    put("renda.bmp", 28, 34, [](int, int) { return kTokenColor; });
    put("carsol.bmp", 52, 26, [](int x, int) { return x < 26 ? kPointerUp : kPointerDown; });
    WriteWav(Path("se01.wav"));
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  ~AssetDir() { std::filesystem::current_path(previous_); }
  std::string Path(const std::string& name) const { return (dir_.path() / "tool" / name).string(); }

 private:
  TempDir dir_{"quibbet-test"};
  std::filesystem::path previous_;
};

}  // namespace fixture
