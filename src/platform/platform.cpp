// The platform operations, shared by both backends: back buffer, images, text, sound
// decoding, the pause, and the dispatch of everything the backend does differently.
//
// The drawing calls of a frame are recorded, not drawn: Flip compares the frame's list of
// blits with the one on screen and draws and presents only the areas that differ
// (compose.h). The back buffer keeps the last frame between flips.
#include "platform.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <unordered_map>

#include "asset_file.h"
#include "backend.h"
#include "compose.h"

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

struct Platform {
  Backend* backend = &WindowBackend();
  WindowSettings settings;
  bool started = false;
  WindowStatus status;
  // The mouse as read after the latest event check; stale until the first call that needs it.
  bool mouseFresh = false;
  int mouseX = 0, mouseY = 0, mouseButtons = 0;
  bool keySet = false;
  std::uint8_t keyR = 0, keyG = 0, keyB = 0;
  SDL_Surface* backBuffer = nullptr;
  bool ownBackBuffer = false;  // else it is the window's own surface
  bool clearPending = false;  // ClearScreen was called and its fill not yet recorded
  bool cleared = false;       // ClearScreen began this frame; else it draws over the last
  std::vector<Blit> frame;    // the frame being drawn
  std::vector<Blit> shown;    // what the back buffer holds, if shownKnown
  bool shownKnown = false;
  std::vector<SDL_Rect> changed;  // this flip's areas to draw and present
  bool cutThisFrame = false;      // a cell was cut out: its scratch copy is freed once drawn
  std::deque<Image> images;  // a deque: frames refer to an image's runs by their address
  std::vector<int> soundVoices, soundNextVoice;  // by sound handle; 0 voices: not playable
  TTF_Font* font = nullptr;
  std::unordered_map<char32_t, SDL_Surface*> glyphs;  // white, colour-keyed
};

Platform p;

// The frame's pixel format: the window's own where it has one, so that frames are drawn
// straight into it. A web page's canvas takes R, G, B, A bytes.
#ifdef __EMSCRIPTEN__
constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_BGR888;  // 0x00BBGGRR
#else
constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_RGB888;  // 0x00RRGGBB
#endif

SDL_Rect Whole(SDL_Surface* surface) { return SDL_Rect{0, 0, surface->w, surface->h}; }

// The clear is recorded when the first drawing needs it. A frame that begins with an
// opaque picture covering the whole buffer (the background) never needs it: that draw
// alone leaves every pixel as clear-then-draw would, without filling 2 MB first.
void FinishClear() {
  if (!p.clearPending) return;
  p.clearPending = false;
  p.frame.push_back(Blit{nullptr, {}, 0, 0, false, 0, Whole(p.backBuffer)});
}

// Adds a blit to the frame; one that lands wholly off the screen draws nothing.
void Record(SDL_Surface* surface, const SDL_Rect& source, int x, int y, bool tinted = false, Uint32 tint = 0,
            const KeyedRuns* runs = nullptr) {
  Blit blit{surface, source, x, y, tinted, tint, {}, runs};
  SDL_Rect reach{x, y, source.w, source.h}, screen = Whole(p.backBuffer);
  if (SDL_IntersectRect(&reach, &screen, &blit.area)) p.frame.push_back(blit);
}

bool CoversBackBufferOpaquely(SDL_Surface* surface, int x, int y) {
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  Uint8 alpha = 0, r = 0, g = 0, b = 0;
  return x <= 0 && y <= 0 && x + surface->w >= p.backBuffer->w && y + surface->h >= p.backBuffer->h &&
         !SDL_HasColorKey(surface) && surface->format->Amask == 0 && SDL_GetSurfaceBlendMode(surface, &blend) == 0 &&
         blend == SDL_BLENDMODE_NONE && SDL_GetSurfaceAlphaMod(surface, &alpha) == 0 && alpha == 255 &&
         SDL_GetSurfaceColorMod(surface, &r, &g, &b) == 0 && r == 255 && g == 255 && b == 255 &&
         surface->format->format == p.backBuffer->format->format;
}

// Draws straight into the window's surface where the backend offers it, which saves
// copying every frame; otherwise into a buffer of our own. False without memory for one.
bool UseWindowFrameOrOwnBuffer() {
  if (SDL_Surface* frame = p.backend->WindowFrame(kPixelFormat)) {
    p.backBuffer = frame;
    p.ownBackBuffer = false;
    return true;
  }
  if (p.backBuffer && p.ownBackBuffer) return true;
  p.backBuffer = SDL_CreateRGBSurfaceWithFormat(0, p.settings.width, p.settings.height, 32, kPixelFormat);
  p.ownBackBuffer = p.backBuffer != nullptr;
  return p.ownBackBuffer;
}

void Warn(const std::string& message) { std::fprintf(stderr, "quibbet: warning: %s\n", message.c_str()); }

// While the window is not the active one the game stands still: keep handling events as
// they come until it is active again or closed.
void CheckEventsAndWaitWhileInactive() {
  if (!p.started) return;
  p.backend->CheckEvents(&p.status);
  while (!p.status.active && !p.status.closed) {
    p.backend->WaitAMoment();
    p.backend->CheckEvents(&p.status);
  }
  p.mouseFresh = false;
}

// One read of the mouse per event check (one round trip to the window system), however
// many rules ask before the next.
void ReadMouseOnce() {
  if (p.mouseFresh || !p.started) return;
  p.backend->ReadMouse(&p.mouseX, &p.mouseY, &p.mouseButtons);
  p.mouseFresh = true;
}

// Drawing calls look at what the frame's event checks already learned; only a window
// found inactive makes them wait.
void WaitIfInactive() {
  if (p.started && !p.status.active) CheckEventsAndWaitWhileInactive();
}

void OpenDefaultFont() {
  if (TTF_Init() != 0) {
    Warn(std::string("text disabled: ") + TTF_GetError());
    return;
  }
  for (const std::string& path : DefaultFontCandidates()) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) continue;
    p.font = TTF_OpenFont(path.c_str(), 16);
    if (p.font) {
      TTF_SetFontStyle(p.font, TTF_STYLE_BOLD);
      return;
    }
  }
  Warn("text disabled: no default font found (install fonts-unifont)");
}

void CloseDefaultFont() {
  for (auto& [codepoint, glyph] : p.glyphs) SDL_FreeSurface(glyph);
  p.glyphs.clear();
  if (p.font) TTF_CloseFont(p.font);
  p.font = nullptr;
  TTF_Quit();
}

SDL_Surface* Glyph(char32_t codepoint) {
  auto found = p.glyphs.find(codepoint);
  if (found != p.glyphs.end()) return found->second;
  SDL_Surface* glyph = nullptr;
  if (SDL_Surface* rendered = TTF_RenderGlyph32_Solid(p.font, codepoint, SDL_Color{255, 255, 255, 255})) {
    glyph = SDL_ConvertSurfaceFormat(rendered, kPixelFormat, 0);  // keeps the colour key
    SDL_FreeSurface(rendered);
  }
  p.glyphs.emplace(codepoint, glyph);
  return glyph;
}

// Decodes one UTF-8 sequence at `s`, advancing it; malformed input yields U+FFFD.
char32_t NextCodepoint(const unsigned char*& s) {
  unsigned char lead = *s++;
  if (lead < 0x80) return lead;
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0 || lead > 0xF4) return 0xFFFD;
  char32_t c = lead & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    if ((*s & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (*s++ & 0x3F);
  }
  return c;
}

Image* FindImage(int image) {
  if (image < 0 || image >= static_cast<int>(p.images.size())) return nullptr;
  return &p.images[image];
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
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, source.w, source.h, 32, kPixelFormat);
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
  SDL_Surface* plain = SDL_CreateRGBSurfaceWithFormat(0, image_.w, image_.h, 32, kPixelFormat);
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
  SDL_Surface* cell = SDL_CreateRGBSurfaceWithFormat(0, source.w, source.h, 32, kPixelFormat);
  SDL_Rect from = source;
  if (!cell || SDL_BlitSurface(image.plain, &from, cell, nullptr) != 0) {
    SDL_FreeSurface(cell);
    return nullptr;
  }
  SDL_SetColorKey(cell, SDL_TRUE, image.key);
  SDL_SetSurfaceRLE(cell, 1);
  image.cutouts.push_back({source, cell});
  p.cutThisFrame = true;
  return cell;
}

void FreeImages() {
  for (Image& image : p.images) {
    for (Cutout& cutout : image.cutouts) SDL_FreeSurface(cutout.surface);
    if (image.keyed) SDL_FreeSurface(image.keyed);
    SDL_FreeSurface(image.plain);
  }
  p.images.clear();
}

}  // namespace

void SelectBackend(Backend* backend) { p.backend = backend; }

void SetWindowTitle(const char* title) { p.settings.title = title; }

void SetScreenMode(int width, int height, int, int) {
  p.settings.width = width;
  p.settings.height = height;
}

void ChangeWindowMode(int) {}  // always windowed: there is no full-screen mode

int InitPlatform() {
  SDL_SetMainReady();
  p.status = WindowStatus{};
  p.mouseFresh = false;
  std::string reason;
  if (!p.backend->Start(p.settings, &reason)) {
    std::fprintf(stderr, "quibbet: cannot start: %s\n", reason.c_str());
    return -1;
  }
  if (!UseWindowFrameOrOwnBuffer()) {
    std::fprintf(stderr, "quibbet: cannot start: no memory for the screen: %s\n", SDL_GetError());
    p.backend->Stop();
    return -1;
  }
  SDL_FillRect(p.backBuffer, nullptr, 0);
  p.shownKnown = false;
  OpenDefaultFont();
  p.started = true;
  return 0;
}

void ShutDownPlatform() {
  if (!p.started) return;
  FreeImages();
  p.soundVoices.clear();
  p.soundNextVoice.clear();
  CloseDefaultFont();
  if (p.ownBackBuffer) SDL_FreeSurface(p.backBuffer);
  p.backBuffer = nullptr;
  p.ownBackBuffer = false;
  p.clearPending = false;
  p.cleared = false;
  p.frame.clear();
  p.shown.clear();
  p.shownKnown = false;
  p.backend->Stop();
  p.keySet = false;
  p.started = false;
}

void SetDrawTarget(int) {}  // the back buffer is the only target

void ShowSystemCursor(int show) {
  if (p.started) p.backend->ShowCursor(show != 0);
}

int ProcessMessage() {
  CheckEventsAndWaitWhileInactive();
  return p.status.closed ? -1 : 0;
}

void SetTransparentColor(int r, int g, int b) {
  p.keySet = true;
  p.keyR = static_cast<std::uint8_t>(r);
  p.keyG = static_cast<std::uint8_t>(g);
  p.keyB = static_cast<std::uint8_t>(b);
}

Color ColorValue(int r, int g, int b) {
  return (static_cast<Color>(r & 0xFF) << 16) | (static_cast<Color>(g & 0xFF) << 8) | static_cast<Color>(b & 0xFF);
}

int LoadImage(const char* path) {
  if (!p.started) return -1;
  std::string reason;
  std::vector<std::uint8_t> bytes;
  Image image;
  image.hasKey = p.keySet;
  SDL_PixelFormat* format = SDL_AllocFormat(kPixelFormat);
  image.key = format ? SDL_MapRGB(format, p.keyR, p.keyG, p.keyB) : 0;
  SDL_FreeFormat(format);
  ImageRows rows(&image);
  if (!ReadAssetFile(path, &bytes, &reason) || !DecodeBmp(bytes, kPixelFormat, &rows, &reason) || rows.failed()) {
    if (rows.failed()) reason = SDL_GetError();
    SDL_FreeSurface(image.plain);
    Warn(std::string("cannot load image ") + path + ": " + reason);
    return -1;
  }
  p.images.push_back(std::move(image));
  bytes = std::vector<std::uint8_t>();
  ReturnFreedMemory();  // the file's bytes
  return static_cast<int>(p.images.size()) - 1;
}

void ClearScreen() {
  CheckEventsAndWaitWhileInactive();
  if (!p.backBuffer) return;
  p.frame.clear();
  p.cleared = true;
  p.clearPending = true;
}

void DrawImage(int x, int y, int image, int transparent) {
  WaitIfInactive();
  Image* found = FindImage(image);
  if (!found || !p.backBuffer) return;
  if (transparent && HasRuns(*found)) {
    FinishClear();
    Record(nullptr, SDL_Rect{0, 0, found->w, found->h}, x, y, false, 0, &found->runs);
    return;
  }
  SDL_Surface* surface = transparent ? Transparent(*found) : Plain(*found);
  if (!surface) return;
  if (p.clearPending && CoversBackBufferOpaquely(surface, x, y)) p.clearPending = false;
  FinishClear();
  Record(surface, Whole(surface), x, y);
}

void DrawImageRect(int destX, int destY, int srcX, int srcY, int width, int height, int image,
                   int transparent) {
  WaitIfInactive();
  Image* found = FindImage(image);
  if (!found || !p.backBuffer || width <= 0 || height <= 0) return;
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

void DrawText(int x, int y, const char* text, Color color) {
  WaitIfInactive();
  if (!p.backBuffer || !text) return;
  p.backend->NoteText(x, y, text, color);
  if (!p.font) return;
  FinishClear();
  auto s = reinterpret_cast<const unsigned char*>(text);
  while (*s) {
    SDL_Surface* glyph = Glyph(NextCodepoint(s));
    if (!glyph) continue;
    Record(glyph, Whole(glyph), x, y, true, color & 0xFFFFFF);
    x += glyph->w;
  }
}

void DrawFormattedText(int x, int y, Color color, const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  DrawText(x, y, buffer, color);
}

void Flip() {
  CheckEventsAndWaitWhileInactive();
  if (!p.backBuffer) return;
  p.backend->WaitForFrame();  // before drawing: the frame goes out as soon as it is drawn
  FinishClear();
  // The window system may have replaced its surface; a new one holds no known frame.
  SDL_Surface* before = p.backBuffer;
  if (!p.ownBackBuffer && !UseWindowFrameOrOwnBuffer()) return;
  if (p.backBuffer != before) p.shownKnown = false;
  static const std::vector<Blit> kNothing;
  if (!p.cleared) ChangedAreas(kNothing, p.frame, &p.changed);  // drawn over the last frame
  else if (!p.shownKnown || p.backend->ComposesWhole()) p.changed.assign(1, Whole(p.backBuffer));
  else ChangedAreas(p.shown, p.frame, &p.changed);
  Compose(p.frame, p.changed, p.backBuffer);
  // SDL run-length encodes a cell when it is first drawn and frees its pixels then.
  if (p.cutThisFrame) ReturnFreedMemory();
  p.cutThisFrame = false;
  p.backend->Present(p.backBuffer, p.changed.data(), static_cast<int>(p.changed.size()));
  // A frame drawn over the last one is not a list of its own: the next starts whole.
  p.shownKnown = p.cleared;
  std::swap(p.shown, p.frame);
  p.frame.clear();
  p.cleared = false;
}

void GetPointerPosition(int* x, int* y) {
  if (!p.started) return;
  ReadMouseOnce();
  *x = p.mouseX;
  *y = p.mouseY;
}

long long CalendarTime() { return p.backend->Now(); }

int GetMouseButtons() {
  if (!p.started) return 0;
  ReadMouseOnce();
  return p.mouseButtons;
}

int IsKeyHeld(int key) {
  CheckEventsAndWaitWhileInactive();
  return p.started && p.backend->KeyHeld(key) ? 1 : 0;
}

int LoadSound(const char* path, int voices) {
  if (!p.started || voices < 1) return -1;
  std::string reason;
  std::vector<std::uint8_t> wav;
  if (!ReadAssetFile(path, &wav, &reason) || !CheckWav(wav, &reason)) {
    Warn(std::string("cannot load sound ") + path + ": " + reason);
    return -1;
  }
  int sound = static_cast<int>(p.soundVoices.size());
  bool playable = p.backend->AddSound(sound, wav, voices);
  p.soundVoices.push_back(playable ? voices : 0);
  p.soundNextVoice.push_back(0);
  return sound;
}

void PlaySound(int sound) {
  if (sound < 0 || sound >= static_cast<int>(p.soundVoices.size()) || p.soundVoices[sound] == 0) return;
  int voice = p.soundNextVoice[sound];
  p.soundNextVoice[sound] = (voice + 1) % p.soundVoices[sound];
  p.backend->PlayVoice(sound, voice);
}
