// The frame: recorded during the game's drawing calls, composed and presented at Flip.
#include "frame.h"

#include <utility>
#include <vector>

#include "context.h"
#include "parts.h"
#include "platform.h"
#include "port.h"

namespace {

int width = 0, height = 0;  // the field's
Uint32 format = SDL_PIXELFORMAT_RGB888;
// The window's own surface may be let go of between flips (the window was resized): only
// the flip, having asked for it again, touches the back buffer; drawing calls go by the
// field's size and format.
SDL_Surface* backBuffer = nullptr;
bool ownBackBuffer = false;  // else it is the window's own surface
bool clearPending = false;   // ClearScreen was called and its fill not yet recorded
bool cleared = false;        // ClearScreen began this frame; else it draws over the last
std::vector<Blit> frame;     // the frame being drawn
std::vector<Blit> shown;     // what the back buffer holds, if shownKnown
bool shownKnown = false;
std::vector<SDL_Rect> changed;  // this flip's areas to draw and present
bool cutThisFrame = false;      // a cell was cut out: its scratch copy is freed once drawn

// Draws straight into the window's surface where the backend offers it, which saves
// copying every frame; otherwise into a buffer of our own. False without memory for one.
bool UseWindowSurfaceOrOwnBuffer() {
  if (SDL_Surface* windowSurface = ActiveBackend().WindowSurface()) {
    backBuffer = windowSurface;
    ownBackBuffer = false;
    return true;
  }
  if (backBuffer && ownBackBuffer) return true;
  backBuffer = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format);
  ownBackBuffer = backBuffer != nullptr;
  return ownBackBuffer;
}

SDL_Rect Field() { return SDL_Rect{0, 0, width, height}; }

bool CoversBackBufferOpaquely(SDL_Surface* surface, int x, int y) {
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  Uint8 alpha = 0, r = 0, g = 0, b = 0;
  return x <= 0 && y <= 0 && x + surface->w >= width && y + surface->h >= height &&
         !SDL_HasColorKey(surface) && surface->format->Amask == 0 && SDL_GetSurfaceBlendMode(surface, &blend) == 0 &&
         blend == SDL_BLENDMODE_NONE && SDL_GetSurfaceAlphaMod(surface, &alpha) == 0 && alpha == 255 &&
         SDL_GetSurfaceColorMod(surface, &r, &g, &b) == 0 && r == 255 && g == 255 && b == 255 &&
         surface->format->format == format;
}

}  // namespace

bool OpenFrame(const WindowSettings& settings) {
  width = settings.width;
  height = settings.height;
  format = ActiveBackend().PixelFormat();
  if (!UseWindowSurfaceOrOwnBuffer()) return false;
  SDL_FillRect(backBuffer, nullptr, 0);
  shownKnown = false;
  return true;
}

void CloseFrame() {
  if (ownBackBuffer) SDL_FreeSurface(backBuffer);
  backBuffer = nullptr;
  ownBackBuffer = false;
  clearPending = false;
  cleared = false;
  frame.clear();
  shown.clear();
  shownKnown = false;
}

bool FrameOpen() { return backBuffer != nullptr; }

Uint32 FrameFormat() { return format; }

// The clear is recorded when the first drawing needs it. A frame that begins with an
// opaque picture covering the whole buffer (the background) never needs it: that draw
// alone leaves every pixel as clear-then-draw would, without filling 2 MB first.
void FinishClear() {
  if (!clearPending) return;
  clearPending = false;
  frame.push_back(Blit{nullptr, {}, 0, 0, false, 0, Field()});
}

void SkipClearUnder(SDL_Surface* surface, int x, int y) {
  if (clearPending && CoversBackBufferOpaquely(surface, x, y)) clearPending = false;
}

void Record(SDL_Surface* surface, const SDL_Rect& source, int x, int y, bool tinted, Uint32 tint,
            const KeyedRuns* runs) {
  Blit blit{surface, source, x, y, tinted, tint, {}, runs};
  SDL_Rect reach{x, y, source.w, source.h}, field = Field();
  if (SDL_IntersectRect(&reach, &field, &blit.area)) frame.push_back(blit);
}

void NoteCellCut() { cutThisFrame = true; }

void ClearScreen() {
  CheckEventsAndWaitWhileInactive();
  if (!backBuffer) return;
  frame.clear();
  cleared = true;
  clearPending = true;
}

void Flip() {
  CheckEventsAndWaitWhileInactive();
  if (!backBuffer) return;
  Backend& backend = ActiveBackend();
  backend.WaitForFrame();  // before drawing: the frame goes out as soon as it is drawn
  FinishClear();
  // The window system may have replaced its surface; a new one holds no known frame.
  SDL_Surface* before = backBuffer;
  if (!ownBackBuffer && !UseWindowSurfaceOrOwnBuffer()) return;
  if (backBuffer != before) shownKnown = false;
  static const std::vector<Blit> kNothing;
  if (!cleared) ChangedAreas(kNothing, frame, &changed);  // drawn over the last frame
  else if (!shownKnown || backend.ComposesWhole()) changed.assign(1, Whole(backBuffer));
  else ChangedAreas(shown, frame, &changed);
  Compose(frame, changed, backBuffer);
  // SDL run-length encodes a cell when it is first drawn and frees its pixels then.
  if (cutThisFrame) ReturnFreedMemory();
  cutThisFrame = false;
  backend.Present(backBuffer, changed.data(), static_cast<int>(changed.size()));
  // A frame drawn over the last one is not a list of its own: the next starts whole.
  shownKnown = cleared;
  std::swap(shown, frame);
  frame.clear();
  cleared = false;
}
