// Checks the pictures and the sounds in tool/ for what the game relies on:
// the files the game loads, sizes and cell layouts (a cell of the hole sheet for
// each kind), a format every loader reads, the transparent colour with hard edges,
// and sounds that won't click or clip.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bmp_reader.h"
#include "expected.h"
#include "shell/game_state.h"

#ifndef QUIBBET_SOURCE_DIR
#error "QUIBBET_SOURCE_DIR must name the project root"
#endif

// Test names and messages name a picture or a sound by its file.
namespace expected {
static void PrintTo(const Picture& picture, std::ostream* out) { *out << picture.file; }
static void PrintTo(const Sound& sound, std::ostream* out) { *out << sound.file; }
}  // namespace expected

namespace {

std::vector<uint8_t> slurp(const std::string& name) {
    std::ifstream in(std::string(QUIBBET_SOURCE_DIR) + "/tool/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t u32(const std::vector<uint8_t>& d, size_t at) {
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | uint32_t(d[at + 3]) << 24;
}
uint16_t u16(const std::vector<uint8_t>& d, size_t at) { return uint16_t(d[at] | d[at + 1] << 8); }

struct Rgb {
    uint8_t r, g, b;
    explicit Rgb(uint32_t c) : r(c >> 16), g(c >> 8), b(c) {}
    bool magenta() const { return r == 255 && g == 0 && b == 255; }
    // Colours a loose colour key or a blended edge would leave behind.
    bool nearMagenta() const { return !magenta() && r > 200 && b > 200 && g < 60; }
};

struct Image : BmpImage {
    Rgb at(int x, int y) const { return Rgb(At(x, y)); }
};

// Reads a picture by its path from the project root, bottom-up as every loader takes it;
// fails the test otherwise.
Image loadBmp(const std::string& path) {
    Image img;
    std::string reason;
    [&] {
        ASSERT_TRUE(ReadBmp(std::string(QUIBBET_SOURCE_DIR) + "/" + path, &img, &reason)) << reason;
        ASSERT_FALSE(img.topDown) << path << ": rows must be stored bottom-up";
    }();
    return img;
}
// The picture the tests expect in one of the game's slots.
Image load(ImageSlot slot) { return loadBmp(std::string("tool/") + expected::kPictures[slot].file); }

double luminance(const Image& img, int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Rgb p = img.at(x, y);
            sum += 0.299 * p.r + 0.587 * p.g + 0.114 * p.b;
        }
    return sum / ((x1 - x0) * (y1 - y0));
}

// The game loads the files the tests expect, in the same order.
TEST(Files, AreTheOnesTheTestsExpect) {
    std::vector<std::string> game, tests;
    for (const ImageFile& file : kImageFiles) game.push_back(file.path);
    for (const SoundFile& file : kSoundFiles) game.push_back(file.path);
    for (const expected::Picture& picture : expected::kPictures) tests.push_back(std::string("./tool/") + picture.file);
    for (const expected::Sound& sound : expected::kSounds) tests.push_back(std::string("./tool/") + sound.file);
    EXPECT_EQ(game, tests);
}

// The game draws kind k from cell k of the hole sheet: a kind without its cell would be an
// invisible target.
TEST(Art, HoleSheetHasACellForEveryKind) {
    Image sheet = loadBmp(kImageFiles[kHoleSheet].path);
    for (int kind = 0; kind < kKinds; ++kind)
        EXPECT_GE(sheet.width, kCell * (kind + 1))
            << kImageFiles[kHoleSheet].path << " has no cell for kind " << kind << " (x " << kCell * kind << " to "
            << kCell * (kind + 1) - 1 << ")";
    EXPECT_LE(sheet.width, kCell * kKinds) << kImageFiles[kHoleSheet].path << " has cells beyond the last kind's";
    EXPECT_EQ(sheet.height, kCell);
}

using Sheet = expected::Picture;

class SheetTest : public testing::TestWithParam<Sheet> {};

TEST_P(SheetTest, SizeFormatAndHardEdgedTransparency) {
    const Sheet& s = GetParam();
    Image img = loadBmp(std::string("tool/") + s.file);
    ASSERT_EQ(img.width, s.width) << s.file;
    ASSERT_EQ(img.height, s.height) << s.file;
    if (!s.keyed) return;

    int keyed = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            Rgb p = img.at(x, y);
            keyed += p.magenta();
            ASSERT_FALSE(p.nearMagenta()) << s.file << " has a fringe pixel at (" << x << "," << y
                                          << ") = " << int(p.r) << "," << int(p.g) << "," << int(p.b);
        }
    EXPECT_GT(keyed, 0) << s.file << " never uses the transparent colour";

    // Every cell has something drawn in it, and no two cells are the same
    // (a wrong cell layout usually shows up as empty or repeated cells).
    std::vector<std::vector<uint32_t>> cells;
    for (int cy = 0; cy < s.height; cy += s.cellHeight)
        for (int cx = 0; cx < s.width; cx += s.cellWidth) {
            std::vector<uint32_t> c;
            int opaque = 0;
            for (int y = cy; y < cy + s.cellHeight; ++y)
                for (int x = cx; x < cx + s.cellWidth; ++x) {
                    c.push_back(img.At(x, y));
                    opaque += !img.at(x, y).magenta();
                }
            EXPECT_GT(opaque, s.cellWidth * s.cellHeight / 20) << s.file << " cell at " << cx << "," << cy;
            for (auto& g : cells) EXPECT_NE(c, g) << s.file << " has two identical cells";
            cells.push_back(std::move(c));
        }
}

INSTANTIATE_TEST_SUITE_P(Tool, SheetTest, testing::ValuesIn(expected::kPictures),
                         [](const testing::TestParamInfo<Sheet>& i) {
                             std::string n = i.param.file;
                             return n.substr(0, n.find('.'));
                         });

TEST(Art, HoleCellsKeepTheirArtInsideThemselves) {
    // Art touching a cell's side would be cut off or bleed into the next cell.
    constexpr int kCellSize = expected::kCell;
    Image img = load(kHoleSheet);
    ASSERT_EQ(img.width, kCellSize * expected::kKindCount);
    for (int k = 0; k < expected::kKindCount; ++k)
        for (int y = 0; y < kCellSize; ++y) {
            EXPECT_TRUE(img.at(kCellSize * k, y).magenta()) << "cell " << k << " left edge, y " << y;
            EXPECT_TRUE(img.at(kCellSize * k + kCellSize - 1, y).magenta()) << "cell " << k << " right edge, y " << y;
        }
}

TEST(Art, GaugeFrameLetsTheBarShowThrough) {
    Image f = load(kGaugeFrame);
    ASSERT_EQ(f.width, 246);
    for (int y = 3; y < 23; ++y)
        for (int x = 3; x < 243; ++x) ASSERT_TRUE(f.at(x, y).magenta()) << "inside at " << x << "," << y;
    // ...and the frame itself is solid around it
    for (int x = 8; x < 238; ++x) {
        EXPECT_FALSE(f.at(x, 1).magenta()) << "top border at x " << x;
        EXPECT_FALSE(f.at(x, 24).magenta()) << "bottom border at x " << x;
    }
    for (int y = 8; y < 18; ++y) {
        EXPECT_FALSE(f.at(1, y).magenta());
        EXPECT_FALSE(f.at(244, y).magenta());
    }
}

TEST(Art, GaugeBarRowsAreFullAndDistinct) {
    // The bar is cut from the left at any length: each row must be solid
    // along its middle line all the way, and rapid-hit must not look normal.
    Image b = load(kGaugeBar);
    ASSERT_EQ(b.height, 40);
    long diff = 0;
    for (int x = 0; x < 240; ++x) {
        EXPECT_FALSE(b.at(x, 10).magenta()) << "normal bar hole at x " << x;
        EXPECT_FALSE(b.at(x, 30).magenta()) << "rapid bar hole at x " << x;
        diff += std::abs(b.at(x, 10).r - b.at(x, 30).r) + std::abs(b.at(x, 10).g - b.at(x, 30).g) +
                std::abs(b.at(x, 10).b - b.at(x, 30).b);
    }
    EXPECT_GT(diff / 240, 60) << "rapid-hit bar looks too much like the normal one";
}

TEST(Art, PointerHotSpotIsOnTheHammer) {
    Image c = load(kPointer);
    ASSERT_EQ(c.width, 52);
    EXPECT_FALSE(c.at(0, 11).magenta()) << "raised cell: click point (0,11)";
    EXPECT_FALSE(c.at(26 + 2, 15).magenta()) << "striking cell: click point (2,15)";
}

TEST(Art, WhiteTextHasADarkBackdrop) {
    struct Area {
        ImageSlot slot;
        int x0, y0, x1, y1;
    } const areas[] = {
        {kBackground, 580, 5, 740, 41},  // time and score
        {kLegend, 88, 13, 100, 29},  // "3"
        {kLegend, 88, 51, 100, 67},  // "2"
        {kLegend, 88, 89, 100, 105},  // "1"
        {kLegend, 83, 127, 100, 143},  // "-1"
    };
    for (const Area& a : areas) {
        const char* file = expected::kPictures[a.slot].file;
        Image img = load(a.slot);
        ASSERT_GE(img.width, a.x1);
        for (int y = a.y0; y < a.y1; ++y)
            for (int x = a.x0; x < a.x1; ++x) ASSERT_FALSE(img.at(x, y).magenta()) << file;
        EXPECT_LT(luminance(img, a.x0, a.y0, a.x1, a.y1), 90.0) << file << " at " << a.x0 << "," << a.y0;
    }
}

class SoundTest : public testing::TestWithParam<expected::Sound> {};

TEST_P(SoundTest, ShortCleanAndWithHeadroom) {
    const expected::Sound& sound = GetParam();
    auto d = slurp(sound.file);
    ASSERT_GE(d.size(), 44u) << sound.file << " missing or truncated";
    ASSERT_EQ(std::string(d.begin(), d.begin() + 4), "RIFF");
    ASSERT_EQ(std::string(d.begin() + 8, d.begin() + 12), "WAVE");
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* data = nullptr;
    size_t dataLen = 0;
    for (size_t at = 12; at + 8 <= d.size();) {
        std::string id(d.begin() + at, d.begin() + at + 4);
        size_t len = u32(d, at + 4);
        ASSERT_LE(at + 8 + len, d.size()) << "chunk " << id << " overruns the file";
        if (id == "fmt ") {
            format = u16(d, at + 8);
            channels = u16(d, at + 10);
            rate = u32(d, at + 12);
            bits = u16(d, at + 22);
        } else if (id == "data") {
            data = &d[at + 8];
            dataLen = len;
        }
        at += 8 + len + (len & 1);
    }
    ASSERT_EQ(format, 1) << "PCM";
    ASSERT_EQ(bits, 16);
    ASSERT_TRUE(channels == 1 || channels == 2);
    ASSERT_TRUE(rate == 44100 || rate == 48000);
    ASSERT_NE(data, nullptr);
    size_t frames = dataLen / (2 * channels);
    ASSERT_GT(frames, rate / 50) << "too short to hear";
    EXPECT_LE(double(frames) / rate, sound.longestSeconds) << "seconds";

    std::vector<int> s(dataLen / 2);
    for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(data[2 * i] | data[2 * i + 1] << 8);
    int peak = 0;
    for (int v : s) peak = std::max(peak, std::abs(v));
    EXPECT_LE(20 * std::log10(peak / 32768.0), -1.0) << "peak dBFS";
    EXPECT_GE(20 * std::log10(peak / 32768.0), -12.0) << "too quiet";
    for (int c = 0; c < channels; ++c) {
        EXPECT_LE(std::abs(s[c]), 300) << "starts with a click";
        EXPECT_LE(std::abs(s[s.size() - channels + c]), 300) << "ends with a click";
    }
}

INSTANTIATE_TEST_SUITE_P(Tool, SoundTest, testing::ValuesIn(expected::kSounds),
                         [](const testing::TestParamInfo<expected::Sound>& i) {
                             std::string n = i.param.file;
                             return n.substr(0, n.find('.'));
                         });

}  // namespace
