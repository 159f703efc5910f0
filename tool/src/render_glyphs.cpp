// Renders the glyphs the web draws into the atlas its program reads (src/platform/
// glyph_atlas.h), on the build machine with its SDL_ttf and FreeType, from the font Linux
// plays with. package-web.sh builds and runs it:
//   render_glyphs FONT GLYPHS OUT   GLYPHS: a file whose first line holds the glyphs (UTF-8)
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/glyph_atlas.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: render_glyphs FONT GLYPHS OUT\n");
    return 2;
  }
  std::ifstream in(argv[2]);
  std::string glyphs, error;
  std::getline(in, glyphs);
  std::vector<std::uint8_t> atlas = MakeGlyphAtlas(argv[1], glyphs, &error);
  if (glyphs.empty() || atlas.empty()) {
    std::fprintf(stderr, "render_glyphs: %s\n", glyphs.empty() ? "no glyphs listed" : error.c_str());
    return 1;
  }
  std::ofstream out(argv[3], std::ios::binary);
  out.write(reinterpret_cast<const char*>(atlas.data()), static_cast<std::streamsize>(atlas.size()));
  out.close();
  return out ? 0 : 1;
}
