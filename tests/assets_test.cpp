// Checks the pictures and the hit sound in tool/ for what the game relies on:
// file names, sizes and frame layouts, a format every loader reads, the
// transparent colour with hard edges, and a hit sound that won't click or clip.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef QUIBBET_SOURCE_DIR
#error "QUIBBET_SOURCE_DIR must name the project root"
#endif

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
    bool magenta() const { return r == 255 && g == 0 && b == 255; }
    // Colours a loose colour key or a blended edge would leave behind.
    bool nearMagenta() const { return !magenta() && r > 200 && b > 200 && g < 60; }
};

struct Image {
    int w = 0, h = 0;
    std::vector<Rgb> px;  // top row first
    const Rgb& at(int x, int y) const { return px[size_t(y) * w + x]; }
};

// Reads a 24-bit BI_RGB bottom-up BMP; fails the test on anything else.
Image loadBmp(const std::string& name) {
    Image img;
    auto d = slurp(name);
    [&] {
        ASSERT_GE(d.size(), 54u) << name << " is missing or truncated";
        ASSERT_EQ(d[0], 'B');
        ASSERT_EQ(d[1], 'M');
        ASSERT_EQ(u32(d, 2), d.size()) << "file size field";
        uint32_t off = u32(d, 10);
        ASSERT_GE(u32(d, 14), 40u) << "info header";
        int32_t w = int32_t(u32(d, 18)), h = int32_t(u32(d, 22));
        ASSERT_GT(w, 0);
        ASSERT_GT(h, 0) << "rows must be stored bottom-up";
        ASSERT_EQ(u16(d, 26), 1) << "planes";
        ASSERT_EQ(u16(d, 28), 24) << "bits per pixel";
        ASSERT_EQ(u32(d, 30), 0u) << "compression must be BI_RGB";
        size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
        ASSERT_GE(d.size(), off + stride * h) << "pixel data truncated";
        img.w = w;
        img.h = h;
        img.px.resize(size_t(w) * h);
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = &d[off + stride * (h - 1 - y)];
            for (int x = 0; x < w; ++x)
                img.px[size_t(y) * w + x] = {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
        }
    }();
    return img;
}

double luminance(const Image& img, int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgb& p = img.at(x, y);
            sum += 0.299 * p.r + 0.587 * p.g + 0.114 * p.b;
        }
    return sum / ((x1 - x0) * (y1 - y0));
}

struct Sheet {
    const char* name;
    int w, h;
    int frameW, frameH;  // frames laid out left to right, then top to bottom
    bool keyed;          // uses magenta as the transparent colour
};
void PrintTo(const Sheet& sheet, std::ostream* out) { *out << sheet.name; }

const Sheet kSheets[] = {
    {"haikei.bmp", 800, 600, 800, 600, false},
    {"ana.bmp", 1104, 138, 138, 138, true},
    {"start.bmp", 640, 1000, 640, 200, true},
    {"haiten.bmp", 110, 150, 110, 150, true},
    {"ami.bmp", 144, 116, 144, 116, true},
    {"pwaku.bmp", 246, 26, 246, 26, true},
    {"powar.bmp", 240, 40, 240, 20, true},
    {"renda.bmp", 28, 34, 28, 34, true},
    {"carsol.bmp", 52, 26, 26, 26, true},
};

class SheetTest : public testing::TestWithParam<Sheet> {};

TEST_P(SheetTest, SizeFormatAndHardEdgedTransparency) {
    const Sheet& s = GetParam();
    Image img = loadBmp(s.name);
    ASSERT_EQ(img.w, s.w) << s.name;
    ASSERT_EQ(img.h, s.h) << s.name;
    if (!s.keyed) return;

    int keyed = 0;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const Rgb& p = img.at(x, y);
            keyed += p.magenta();
            ASSERT_FALSE(p.nearMagenta()) << s.name << " has a fringe pixel at (" << x << "," << y
                                          << ") = " << int(p.r) << "," << int(p.g) << "," << int(p.b);
        }
    EXPECT_GT(keyed, 0) << s.name << " never uses the transparent colour";

    // Every frame has something drawn in it, and no two frames are the same
    // (a wrong frame layout usually shows up as empty or repeated frames).
    std::vector<std::vector<Rgb>> frames;
    for (int fy = 0; fy < s.h; fy += s.frameH)
        for (int fx = 0; fx < s.w; fx += s.frameW) {
            std::vector<Rgb> f;
            int opaque = 0;
            for (int y = fy; y < fy + s.frameH; ++y)
                for (int x = fx; x < fx + s.frameW; ++x) {
                    f.push_back(img.at(x, y));
                    opaque += !img.at(x, y).magenta();
                }
            EXPECT_GT(opaque, s.frameW * s.frameH / 20) << s.name << " frame at " << fx << "," << fy;
            for (auto& g : frames)
                EXPECT_FALSE(std::equal(f.begin(), f.end(), g.begin(), [](Rgb a, Rgb b) {
                    return a.r == b.r && a.g == b.g && a.b == b.b;
                })) << s.name << " has two identical frames";
            frames.push_back(std::move(f));
        }
}

INSTANTIATE_TEST_SUITE_P(Tool, SheetTest, testing::ValuesIn(kSheets),
                         [](const testing::TestParamInfo<Sheet>& i) {
                             std::string n = i.param.name;
                             return n.substr(0, n.find('.'));
                         });

TEST(Art, HoleCellsKeepTheirArtInsideTheirOwnFrame) {
    // Art touching a cell's side would be cut off or bleed into the next cell.
    Image img = loadBmp("ana.bmp");
    ASSERT_EQ(img.w, 1104);
    for (int k = 0; k < 8; ++k)
        for (int y = 0; y < 138; ++y) {
            EXPECT_TRUE(img.at(138 * k, y).magenta()) << "frame " << k << " left edge, y " << y;
            EXPECT_TRUE(img.at(138 * k + 137, y).magenta()) << "frame " << k << " right edge, y " << y;
        }
}

TEST(Art, GaugeFrameLetsTheBarShowThrough) {
    Image f = loadBmp("pwaku.bmp");
    ASSERT_EQ(f.w, 246);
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
    Image b = loadBmp("powar.bmp");
    ASSERT_EQ(b.h, 40);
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
    Image c = loadBmp("carsol.bmp");
    ASSERT_EQ(c.w, 52);
    EXPECT_FALSE(c.at(0, 11).magenta()) << "raised frame: click point (0,11)";
    EXPECT_FALSE(c.at(26 + 2, 15).magenta()) << "striking frame: click point (2,15)";
}

TEST(Art, WhiteTextHasADarkBackdrop) {
    struct Area {
        const char* file;
        int x0, y0, x1, y1;
    } const areas[] = {
        {"haikei.bmp", 580, 5, 740, 41},  // time and score
        {"haiten.bmp", 88, 13, 100, 29},  // "3"
        {"haiten.bmp", 88, 51, 100, 67},  // "2"
        {"haiten.bmp", 88, 89, 100, 105},  // "1"
        {"haiten.bmp", 83, 127, 100, 143},  // "-1"
    };
    for (const Area& a : areas) {
        Image img = loadBmp(a.file);
        ASSERT_GE(img.w, a.x1);
        for (int y = a.y0; y < a.y1; ++y)
            for (int x = a.x0; x < a.x1; ++x) ASSERT_FALSE(img.at(x, y).magenta()) << a.file;
        EXPECT_LT(luminance(img, a.x0, a.y0, a.x1, a.y1), 90.0) << a.file << " at " << a.x0 << "," << a.y0;
    }
}

TEST(Sound, HitSoundIsShortCleanAndHasHeadroom) {
    auto d = slurp("se01.wav");
    ASSERT_GE(d.size(), 44u) << "se01.wav missing or truncated";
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
    EXPECT_LE(double(frames) / rate, 0.3) << "seconds";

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

}  // namespace
