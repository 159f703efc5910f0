// The canvas room: a web page's canvas, which takes R, G, B, A bytes, paced by the pacer's
// timer. Frames are drawn straight into SDL's window surface; SDL would copy all of it to
// the canvas every time and the browser would composite it all again, so only the changed
// areas go, through an image kept from one frame to the next. The page also hears of the
// first frame (it shows the canvas from then on) and reads the texts of the frame on the
// canvas (quibbet_shown_texts).
#include <emscripten.h>

#include <string>

#include "../room_surface.h"

namespace {

// The texts of the last frame shown, one a line.
std::string shownTexts;

// Copies a rectangle of the frame (R, G, B and an unused byte; `words` to a row) to the
// canvas, opaque.
EM_JS(void, quibbet_put_rows, (const Uint32* pixels, int words, int x, int y, int w, int h), {
  var canvas = Module['canvas'], ctx = canvas.getContext('2d');
  if (!Module.shownImage || Module.shownImage.width !== canvas.width || Module.shownImage.height !== canvas.height)
    Module.shownImage = ctx.createImageData(canvas.width, canvas.height);
  var image = Module.shownImage, out = new Uint32Array(image.data.buffer), width = image.width;
  for (var row = y; row < y + h; ++row) {
    var from = (pixels >> 2) + row * words + x, to = row * width + x;
    for (var i = 0; i < w; ++i) out[to + i] = HEAPU32[from + i] | 0xff000000;
  }
  ctx.putImageData(image, 0, 0, x, y, w, h);
});

class Canvas final : public WindowSurfaceRoom {
 public:
  Uint32 PixelFormat() const override { return SDL_PIXELFORMAT_BGR888; }  // 0x00BBGGRR
  bool Scales() const override { return false; }  // the page scales the canvas itself

  // Closing SDL's window empties the canvas: the page keeps the last frame and its texts first.
  void Close() override {
    EM_ASM({ if (Module.onLastFrame) Module.onLastFrame(); });
    shownTexts.clear();
    sentAny_ = false;
    WindowSurfaceRoom::Close();
  }

  void Present(SDL_Surface* frame, const SDL_Rect* changed, int count) override {
    WindowSurfaceRoom::Present(frame, changed, count);
    shownTexts.swap(frameTexts_);
    frameTexts_.clear();
  }

  void NoteText(const char* text) override {
    frameTexts_ += text;
    frameTexts_ += '\n';
  }

 private:
  void Send(SDL_Surface* surface, const SDL_Rect* changed, int count) override {
    for (int i = 0; i < count; ++i)
      quibbet_put_rows(static_cast<const Uint32*>(surface->pixels), surface->pitch / 4, changed[i].x, changed[i].y,
                       changed[i].w, changed[i].h);
    if (!sentAny_) EM_ASM({ if (Module.onFirstFrame) Module.onFirstFrame(); });
    sentAny_ = true;
  }

  std::string frameTexts_;  // the texts drawn for the coming frame, one a line
  bool sentAny_ = false;    // a frame of the game reached the canvas (its black start is SDL's own)
};

}  // namespace

Room& CanvasRoom() {
  static Canvas room;
  return room;
}

// For the page, which shows the final score from them when the round ends, and for its
// test, which reads the HUD: the texts of the frame on the canvas, one a line.
extern "C" EMSCRIPTEN_KEEPALIVE const char* quibbet_shown_texts() { return shownTexts.c_str(); }
