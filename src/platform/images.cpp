// The pictures: decoded as they load into the form each is best drawn from, and recorded
// into the frame as the game draws them.
#include "parts.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "asset_file.h"
#include "context.h"
#include "frame.h"
#include "platform.h"
#include "port.h"

namespace {

// A cell of a sprite sheet kept as its own keyed, run-length-encoded picture.
struct Cutout {
  SDL_Rect source;
  SDL_Surface* surface;
};

struct Image {
  int w = 0, h = 0;
  SDL_Surface* plain = nullptr;  // colour key off; made on first use where the runs hold it
  KeyedRuns runs;                // a mostly transparent picture, drawn from them with transparency
  bool hasKey = false;           // a transparent colour was set when it loaded
  Uint32 key = 0;                // that colour, mapped
  SDL_Surface* keyed = nullptr;  // colour key on, made on first use
  std::vector<Cutout> cutouts;   // keyed cells of a sheet, made on first use
};

// A run-length-encoded picture blits fast only from its top left corner: a rectangle
// further in makes SDL walk and clip every row's runs (four times slower for the hole
// sheet). Cells of a sheet held as a plain picture (one mostly opaque; the others are
// drawn from their runs) are therefore cut out on first use, which also spares keying the
// whole sheet when a frame shows one cell. Only sizeable
// cells are cut, and only a few per picture, so memory stays bounded.
constexpr int kCutoutMinSide = 32, kCutoutsPerImage = 16;

bool keySet = false;
std::uint8_t keyR = 0, keyG = 0, keyB = 0;
std::deque<Image> images;  // a deque: frames refer to an image's runs by their address

Image* FindImage(int image) {
  if (image < 0 || image >= static_cast<int>(images.size())) return nullptr;
  return &images[image];
}

// Takes a decoded picture's rows: into runs where it has a transparent colour and most of
// it is transparent, else into a plain picture. Runs are given room for half the picture
// at once (the most they may hold), since room never touched costs no memory and growing
// would leave copies behind.
class ImageRows final : public BmpRows {
 public:
  explicit ImageRows(Image* image) : image_(*image) {}
  bool Begin(int width, int height) override {
    image_.w = width, image_.h = height;
    if (image_.hasKey) {
      image_.runs.pixels.reserve(static_cast<std::size_t>(width) * height / 2 + width);
      image_.runs.rowEnd.reserve(height);
      return true;
    }
    return MakePlain();
  }
  void Row(int y, const Uint32* pixels) override {
    if (!image_.plain) AddRuns(pixels);
    // Judged once an eighth of the rows are in: a picture that is mostly opaque so far
    // becomes a plain one before its runs grow large.
    std::size_t rows = image_.runs.rowEnd.size();
    if (!image_.plain && rows * 8 >= static_cast<std::size_t>(image_.h) &&
        image_.runs.pixels.size() * 2 > rows * image_.w && !MakePlain())
      failed_ = true;
    if (image_.plain)
      std::memcpy(static_cast<Uint8*>(image_.plain->pixels) + y * image_.plain->pitch, pixels, image_.w * 4);
  }
  bool failed() const { return failed_; }

 private:
  void AddRuns(const Uint32* pixels);
  bool MakePlain();

  Image& image_;
  bool failed_ = false;
};

// `source` (within the picture) of a picture kept as runs, as a plain picture of its own.
SDL_Surface* FromRuns(const Image& image, const SDL_Rect& source) {
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, source.w, source.h, 32, FrameFormat());
  if (!out) return nullptr;
  SDL_FillRect(out, nullptr, image.key);
  DrawRuns(image.runs, source, 0, 0, Whole(out), out);
  return out;
}

void ImageRows::AddRuns(const Uint32* pixels) {
  KeyedRuns& runs = image_.runs;
  for (int x = 0; x < image_.w;) {
    if (pixels[x] == image_.key) {
      ++x;
      continue;
    }
    int start = x;
    while (x < image_.w && pixels[x] != image_.key) ++x;
    runs.runs.push_back(
        {static_cast<Uint16>(start), static_cast<Uint16>(x - start), static_cast<Uint32>(runs.pixels.size())});
    runs.pixels.insert(runs.pixels.end(), pixels + start, pixels + x);
  }
  runs.rowEnd.push_back(static_cast<Uint32>(runs.runs.size()));
}

// The rows so far go from the runs into the plain picture, the runs are let go.
bool ImageRows::MakePlain() {
  SDL_Surface* plain = SDL_CreateRGBSurfaceWithFormat(0, image_.w, image_.h, 32, FrameFormat());
  if (!plain) return false;
  SDL_Rect done{0, 0, image_.w, static_cast<int>(image_.runs.rowEnd.size())};
  SDL_FillRect(plain, &done, image_.key);
  DrawRuns(image_.runs, done, 0, 0, done, plain);
  image_.runs = KeyedRuns{};
  image_.plain = plain;
  return true;
}

bool HasRuns(const Image& image) { return !image.runs.rowEnd.empty(); }

// The picture without transparency; where it is kept as runs, made from them on first use.
SDL_Surface* Plain(Image& image) {
  if (!image.plain && HasRuns(image)) image.plain = FromRuns(image, SDL_Rect{0, 0, image.w, image.h});
  return image.plain;
}

// The picture as drawn with transparency. Made when first asked for: the background is
// only ever drawn opaque, and a sheet drawn only by its cells never needs a whole copy.
SDL_Surface* Transparent(Image& image) {
  if (!image.hasKey) return image.plain;
  if (!image.keyed) {
    image.keyed = SDL_ConvertSurface(image.plain, image.plain->format, 0);
    if (!image.keyed) return image.plain;  // out of memory: draw it opaque rather than not at all
    SDL_SetColorKey(image.keyed, SDL_TRUE, image.key);
    SDL_SetSurfaceRLE(image.keyed, 1);
  }
  return image.keyed;
}

SDL_Surface* KeyedCell(Image& image, const SDL_Rect& source) {
  if (!image.hasKey || (source.w >= image.w && source.h >= image.h) || source.w < kCutoutMinSide ||
      source.h < kCutoutMinSide || source.x < 0 || source.y < 0 || source.x + source.w > image.w ||
      source.y + source.h > image.h)
    return nullptr;
  for (const Cutout& cutout : image.cutouts) {
    if (cutout.source.x == source.x && cutout.source.y == source.y && cutout.source.w == source.w &&
        cutout.source.h == source.h)
      return cutout.surface;
  }
  if (image.cutouts.size() >= kCutoutsPerImage) return nullptr;
  SDL_Surface* cell = SDL_CreateRGBSurfaceWithFormat(0, source.w, source.h, 32, FrameFormat());
  SDL_Rect from = source;
  if (!cell || SDL_BlitSurface(image.plain, &from, cell, nullptr) != 0) {
    SDL_FreeSurface(cell);
    return nullptr;
  }
  SDL_SetColorKey(cell, SDL_TRUE, image.key);
  SDL_SetSurfaceRLE(cell, 1);
  image.cutouts.push_back({source, cell});
  NoteCellCut();
  return cell;
}

}  // namespace

void FreeImages() {
  for (Image& image : images) {
    for (Cutout& cutout : image.cutouts) SDL_FreeSurface(cutout.surface);
    if (image.keyed) SDL_FreeSurface(image.keyed);
    SDL_FreeSurface(image.plain);
  }
  images.clear();
  keySet = false;
}

void SetTransparentColor(int r, int g, int b) {
  keySet = true;
  keyR = static_cast<std::uint8_t>(r);
  keyG = static_cast<std::uint8_t>(g);
  keyB = static_cast<std::uint8_t>(b);
}

int LoadImage(const char* path) {
  if (!PlatformStarted()) return -1;
  YieldBeforeLoading();
  std::string reason;
  std::vector<std::uint8_t> bytes;
  Image image;
  image.hasKey = keySet;
  SDL_PixelFormat* format = SDL_AllocFormat(FrameFormat());
  image.key = format ? SDL_MapRGB(format, keyR, keyG, keyB) : 0;
  SDL_FreeFormat(format);
  ImageRows rows(&image);
  if (!ReadAssetFile(path, &bytes, &reason) || !DecodeBmp(bytes, FrameFormat(), &rows, &reason) || rows.failed()) {
    if (rows.failed()) reason = SDL_GetError();
    SDL_FreeSurface(image.plain);
    std::fprintf(stderr, "quibbet: warning: cannot load image %s: %s\n", path, reason.c_str());
    return -1;
  }
  images.push_back(std::move(image));
  bytes = std::vector<std::uint8_t>();
  ReturnFreedMemory();  // the file's bytes
  return static_cast<int>(images.size()) - 1;
}

void DrawImage(int x, int y, int image, int transparent) {
  WaitIfInactive();
  Image* found = FindImage(image);
  if (!found || !FrameOpen()) return;
  if (transparent && HasRuns(*found)) {
    FinishClear();
    Record(nullptr, SDL_Rect{0, 0, found->w, found->h}, x, y, false, 0, &found->runs);
    return;
  }
  SDL_Surface* surface = transparent ? Transparent(*found) : Plain(*found);
  if (!surface) return;
  SkipClearUnder(surface, x, y);
  FinishClear();
  Record(surface, Whole(surface), x, y);
}

void DrawImageRect(int destX, int destY, int srcX, int srcY, int width, int height, int image,
                   int transparent) {
  WaitIfInactive();
  Image* found = FindImage(image);
  if (!found || !FrameOpen() || width <= 0 || height <= 0) return;
  FinishClear();
  SDL_Rect source{srcX, srcY, width, height};
  if (transparent && HasRuns(*found)) {
    Record(nullptr, source, destX, destY, false, 0, &found->runs);
    return;
  }
  if (SDL_Surface* cell = transparent ? KeyedCell(*found, source) : nullptr) {
    Record(cell, Whole(cell), destX, destY);
    return;
  }
  if (SDL_Surface* surface = transparent ? Transparent(*found) : Plain(*found)) Record(surface, source, destX, destY);
}

