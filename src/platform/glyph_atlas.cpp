// Packing and reading the glyph atlas (glyph_atlas.h).
#include "glyph_atlas.h"

#include <cstring>

namespace {

constexpr char kMagic[4] = {'Q', 'G', 'A', '1'};

// Appends the low `bytes` bytes of `value`, lowest first: 0x1234 in 2 bytes goes out as 0x34,
// 0x12.
void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Rounds up to whole bytes: a width of 8 takes 1 byte, 9 takes 2.
std::size_t RowBytes(int width) { return (static_cast<std::size_t>(width) + 7) / 8; }

// Reads forward through the atlas; a read past its end fails every read after it.
class Reader {
 public:
  // Holds a reference only, so the vector must outlive the reader and keep its contents meanwhile.
  explicit Reader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  std::uint32_t Get(int bytes) {
    std::uint32_t value = 0;
    if (!Skip(bytes)) return 0;
    // Skip has already moved at_ past the value, so its first byte lies at at_ - bytes.
    for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint32_t>(bytes_[at_ - bytes + i]) << (8 * i);
    return value;
  }
  bool Skip(std::size_t bytes) {
    // at_ never passes the size, so the subtraction cannot wrap, whereas at_ + bytes could for a
    // huge `bytes`.
    if (!ok_ || bytes > bytes_.size() - at_) return ok_ = false;
    at_ += bytes;
    return true;
  }
  std::size_t at() const { return at_; }
  bool ok() const { return ok_; }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace

// Gathers the glyphs' rows apart from the header, since the key and ink that the header starts
// with are known only once the glyphs have been scanned.
std::vector<std::uint8_t> PackGlyphAtlas(const std::vector<std::pair<char32_t, SDL_Surface*>>& glyphs,
                                         std::string* error) {
  std::vector<std::uint8_t> header(kMagic, kMagic + 4), rows;
  // -1 means not seen yet: the first glyph settles the key and the first pixel off the key settles
  // the ink.
  int key = -1, ink = -1;
  SDL_Color colors[2] = {};
  for (auto [codepoint, glyph] : glyphs) {
    Uint32 glyphKey = 0;
    SDL_Palette* palette = glyph->format->palette;
    if (glyph->format->format != SDL_PIXELFORMAT_INDEX8 || SDL_GetColorKey(glyph, &glyphKey) != 0 ||
        (key >= 0 && glyphKey != static_cast<Uint32>(key)) || glyph->w > 0xFFFF || glyph->h > 0xFFFF) {
      *error = "the glyph of codepoint " + std::to_string(codepoint) + " is not 8 bits a pixel on the shared colour key";
      return {};
    }
    key = static_cast<int>(glyphKey);
    colors[0] = palette->colors[key];
    Put(rows, codepoint, 4);
    Put(rows, glyph->w, 2);
    Put(rows, glyph->h, 2);
    for (int y = 0; y < glyph->h; ++y) {
      const Uint8* row = static_cast<const Uint8*>(glyph->pixels) + y * glyph->pitch;
      std::vector<std::uint8_t> bits(RowBytes(glyph->w));
      for (int x = 0; x < glyph->w; ++x) {
        if (row[x] == key) continue;
        const SDL_Color& color = palette->colors[row[x]];
        // A set bit can only mean "the ink", so a second index or a second colour under the same
        // index could not be restored.
        if (ink >= 0 && (row[x] != ink || std::memcmp(&color, &colors[1], sizeof color) != 0)) {
          *error = "the glyph of codepoint " + std::to_string(codepoint) + " has more than one ink";
          return {};
        }
        ink = row[x];
        colors[1] = color;
        // The leftmost pixel takes the top bit: x = 10 sets 0x20 in byte 1.
        bits[x / 8] |= 0x80 >> (x % 8);
      }
      rows.insert(rows.end(), bits.begin(), bits.end());
    }
  }
  // Without glyphs, or with blank ones only, an index never settled is written as 0.
  Put(header, key < 0 ? 0 : key, 1);
  Put(header, ink < 0 ? 0 : ink, 1);
  for (const SDL_Color& color : colors) header.insert(header.end(), {color.r, color.g, color.b, color.a});
  Put(header, static_cast<std::uint32_t>(glyphs.size()), 2);
  header.insert(header.end(), rows.begin(), rows.end());
  return header;
}

// Indexes the atlas without unpacking it: each glyph keeps the offset of its rows in bytes_. The
// atlas is accepted only if the reads end exactly at its last byte, so both a cut-off one and one
// with bytes left over are refused.
bool GlyphAtlas::Read(std::vector<std::uint8_t> bytes) {
  bytes_ = std::move(bytes);
  glyphs_.clear();
  Reader in(bytes_);
  bool magic = in.Skip(4) && std::memcmp(bytes_.data(), kMagic, 4) == 0;
  key_ = static_cast<Uint8>(in.Get(1));
  ink_ = static_cast<Uint8>(in.Get(1));
  for (SDL_Color& color : colors_) {
    color.r = static_cast<Uint8>(in.Get(1));
    color.g = static_cast<Uint8>(in.Get(1));
    color.b = static_cast<Uint8>(in.Get(1));
    color.a = static_cast<Uint8>(in.Get(1));
  }
  for (std::uint32_t count = in.Get(2); magic && in.ok() && count > 0; --count) {
    char32_t codepoint = in.Get(4);
    // Braced initializers run left to right, so width and height are read in file order and at()
    // then gives the start of the rows.
    Glyph glyph{static_cast<int>(in.Get(2)), static_cast<int>(in.Get(2)), in.at()};
    // If the rows run past the end, this entry is still stored, but the reader has failed, so the
    // loop stops and the map is cleared below.
    in.Skip(RowBytes(glyph.width) * glyph.height);
    glyphs_[codepoint] = glyph;
  }
  if (magic && in.ok() && in.at() == bytes_.size()) return true;
  bytes_.clear();
  glyphs_.clear();
  return false;
}

SDL_Surface* GlyphAtlas::Render(char32_t codepoint) const {
  auto found = glyphs_.find(codepoint);
  if (found == glyphs_.end()) return nullptr;
  const Glyph& glyph = found->second;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, glyph.width, glyph.height, 8, SDL_PIXELFORMAT_INDEX8);
  if (!surface) return nullptr;
  // Pixels only ever hold key_ or ink_, so the other palette entries can stay as SDL made them.
  SDL_SetPaletteColors(surface->format->palette, &colors_[0], key_, 1);
  SDL_SetPaletteColors(surface->format->palette, &colors_[1], ink_, 1);
  const std::uint8_t* bits = bytes_.data() + glyph.offset;
  // The packed rows follow each other without gaps, while the surface's rows are `pitch` bytes
  // apart, which may exceed the width.
  for (int y = 0; y < glyph.height; ++y, bits += RowBytes(glyph.width)) {
    Uint8* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < glyph.width; ++x) row[x] = bits[x / 8] & (0x80 >> (x % 8)) ? ink_ : key_;
  }
  SDL_SetColorKey(surface, SDL_TRUE, key_);
  return surface;
}
