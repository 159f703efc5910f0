// The web draws its text from glyphs rendered at build time (platform/glyph_atlas.h), Linux
// and Windows from the font file as they play. Each glyph of the web's list must come out of
// the atlas as SDL_ttf renders it, width included: text.cpp lays glyphs side by side by
// their widths, so equal glyphs make equal strings.
#include "platform/glyph_atlas.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include "platform/font_file.h"
#include "platform/port.h"
#include "platform/utf8.h"

namespace {

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

std::string WebGlyphs() {
  std::ifstream in(std::string(QUIBBET_SOURCE_DIR) + "/package-web/glyphs.txt");
  std::string line;
  std::getline(in, line);
  return line;
}

// What text.cpp draws: the glyph in the frame's format, keyed, its blend mode.
void ExpectSameDrawn(SDL_Surface* font, SDL_Surface* atlas, Uint32 format, const std::string& what) {
  Surface a(SDL_ConvertSurfaceFormat(font, format, 0), &SDL_FreeSurface);
  Surface b(SDL_ConvertSurfaceFormat(atlas, format, 0), &SDL_FreeSurface);
  ASSERT_TRUE(a && b) << what;
  ASSERT_EQ(a->w, b->w) << what;
  ASSERT_EQ(a->h, b->h) << what;
  Uint32 keyA = 0, keyB = 0;
  EXPECT_EQ(SDL_GetColorKey(a.get(), &keyA), SDL_GetColorKey(b.get(), &keyB)) << what;
  EXPECT_EQ(keyA, keyB) << what;
  SDL_BlendMode blendA, blendB;
  SDL_GetSurfaceBlendMode(a.get(), &blendA);
  SDL_GetSurfaceBlendMode(b.get(), &blendB);
  EXPECT_EQ(blendA, blendB) << what;
  for (int y = 0; y < a->h; ++y)
    ASSERT_EQ(std::memcmp(static_cast<Uint8*>(a->pixels) + y * a->pitch, static_cast<Uint8*>(b->pixels) + y * b->pitch,
                          a->w * 4), 0)
        << what << " row " << y;
}

}  // namespace

TEST(GlyphAtlas, GivesEveryWebGlyphAsTheFontRendersIt) {
  std::string font = DefaultFontCandidates().front(), glyphs = WebGlyphs(), error;
  ASSERT_FALSE(glyphs.empty());
  GlyphAtlas atlas;
  ASSERT_TRUE(atlas.Read(MakeGlyphAtlas(font, glyphs, &error))) << error;

  ASSERT_EQ(TTF_Init(), 0);
  TTF_Font* ttf = OpenFontFile(font);
  ASSERT_NE(ttf, nullptr) << font;
  int count = 0;
  for (auto s = reinterpret_cast<const unsigned char*>(glyphs.c_str()); *s; ++count) {
    char32_t codepoint = NextCodepoint(s);
    Surface fromFont(RenderFontGlyph(ttf, codepoint), &SDL_FreeSurface), fromAtlas(atlas.Render(codepoint), &SDL_FreeSurface);
    char what[16];
    std::snprintf(what, sizeof what, "U+%04X", static_cast<unsigned>(codepoint));
    ASSERT_TRUE(fromFont && fromAtlas) << what;
    ASSERT_GT(fromFont->w, 0) << what;
    for (Uint32 format : {SDL_PIXELFORMAT_XRGB8888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888})
      ExpectSameDrawn(fromFont.get(), fromAtlas.get(), format, std::string(what) + " in " + SDL_GetPixelFormatName(format));
  }
  EXPECT_GT(count, 10);
  EXPECT_EQ(atlas.Render(U'A'), nullptr);  // not drawn by the game, so not in the atlas
  TTF_CloseFont(ttf);
  TTF_Quit();
}

// The HUD is laid out on these widths (text.cpp puts glyphs side by side): an SDL_ttf built
// without HarfBuzz, for one, draws the bold halfwidth glyphs a pixel wider.
TEST(GlyphAtlas, FontDrawsTheHudsWidths) {
  ASSERT_EQ(TTF_Init(), 0);
  TTF_Font* ttf = OpenFontFile(DefaultFontCandidates().front());
  ASSERT_NE(ttf, nullptr);
  const struct {
    char32_t codepoint;
    int w, h;
  } cases[] = {{U'0', 8, 16}, {U'5', 8, 16}, {U'残', 17, 16}, {U'秒', 17, 16}, {U'り', 16, 16}};
  for (const auto& c : cases) {
    Surface glyph(RenderFontGlyph(ttf, c.codepoint), &SDL_FreeSurface);
    ASSERT_TRUE(glyph);
    EXPECT_EQ(glyph->w, c.w) << "U+" << std::hex << static_cast<unsigned>(c.codepoint);
    EXPECT_EQ(glyph->h, c.h) << "U+" << std::hex << static_cast<unsigned>(c.codepoint);
  }
  TTF_CloseFont(ttf);
  TTF_Quit();
}

TEST(GlyphAtlas, RefusesWhatIsNotOne) {
  std::string error;
  std::vector<std::uint8_t> good = MakeGlyphAtlas(DefaultFontCandidates().front(), "0点", &error);
  ASSERT_FALSE(good.empty()) << error;
  auto changed = [&](auto change) {
    std::vector<std::uint8_t> bytes = good;
    change(bytes);
    return bytes;
  };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"nothing", {}},
      {"another magic", changed([](auto& b) { b[3] = '2'; })},
      {"a glyph cut short", changed([](auto& b) { b.pop_back(); })},
      {"a byte after the last glyph", changed([](auto& b) { b.push_back(0); })},
      {"one glyph more than it holds", changed([](auto& b) { b[14] += 1; })},
      {"a glyph wider than its rows", changed([](auto& b) { b[16 + 4] += 8; })},
  };
  for (const Case& c : cases) {
    GlyphAtlas atlas;
    EXPECT_FALSE(atlas.Read(c.bytes)) << c.what;
    EXPECT_EQ(atlas.Render(U'0'), nullptr) << c.what;
  }
  GlyphAtlas atlas;
  ASSERT_TRUE(atlas.Read(good));
  Surface zero(atlas.Render(U'0'), &SDL_FreeSurface);
  EXPECT_NE(zero, nullptr);
}
