// Small image and sound files that tests write for themselves, so they never depend on
// the game's real art or sound.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fixture {

inline void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A 24-bit BMP whose pixel (x, y) is colourAt(x, y) as 0xRRGGBB.
inline void WriteBmp(const std::filesystem::path& path, int width, int height,
                     const std::function<std::uint32_t(int, int)>& colourAt) {
  int rowBytes = (width * 3 + 3) / 4 * 4;
  std::uint32_t dataBytes = static_cast<std::uint32_t>(rowBytes * height);
  std::vector<std::uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  PutLittleEndian(out, 54 + dataBytes, 4);
  PutLittleEndian(out, 0, 4);
  PutLittleEndian(out, 54, 4);
  PutLittleEndian(out, 40, 4);
  PutLittleEndian(out, static_cast<std::uint32_t>(width), 4);
  PutLittleEndian(out, static_cast<std::uint32_t>(height), 4);
  PutLittleEndian(out, 1, 2);
  PutLittleEndian(out, 24, 2);
  PutLittleEndian(out, 0, 4);
  PutLittleEndian(out, dataBytes, 4);
  PutLittleEndian(out, 2835, 4);
  PutLittleEndian(out, 2835, 4);
  PutLittleEndian(out, 0, 4);
  PutLittleEndian(out, 0, 4);
  for (int y = height - 1; y >= 0; --y) {  // bottom row first
    for (int x = 0; x < width; ++x) {
      std::uint32_t c = colourAt(x, y);
      out.push_back(static_cast<std::uint8_t>(c));
      out.push_back(static_cast<std::uint8_t>(c >> 8));
      out.push_back(static_cast<std::uint8_t>(c >> 16));
    }
    out.resize(out.size() + static_cast<std::size_t>(rowBytes - width * 3), 0);
  }
  WriteFile(path, out);
}

// A short 8-bit mono PCM WAV.
inline void WriteWav(const std::filesystem::path& path) {
  const int samples = 64;
  std::vector<std::uint8_t> out;
  for (char c : std::string("RIFF")) out.push_back(static_cast<std::uint8_t>(c));
  PutLittleEndian(out, 36 + samples, 4);
  for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<std::uint8_t>(c));
  PutLittleEndian(out, 16, 4);
  PutLittleEndian(out, 1, 2);      // PCM
  PutLittleEndian(out, 1, 2);      // mono
  PutLittleEndian(out, 22050, 4);  // sample rate
  PutLittleEndian(out, 22050, 4);  // bytes a second
  PutLittleEndian(out, 1, 2);      // block align
  PutLittleEndian(out, 8, 2);      // bits a sample
  for (char c : std::string("data")) out.push_back(static_cast<std::uint8_t>(c));
  PutLittleEndian(out, samples, 4);
  for (int i = 0; i < samples; ++i) out.push_back(static_cast<std::uint8_t>(i % 2 ? 160 : 96));
  WriteFile(path, out);
}

// A fresh directory under the system's temporary directory, removed with the object.
class TempDir {
 public:
  explicit TempDir(const std::string& stem) {
    std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    path_ = ::mkdtemp(buffer.data());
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

}  // namespace fixture
