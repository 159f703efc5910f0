// The real backend: an SDL window, the mouse and keyboard, our own mixer for sound
// (sound.h), frame pacing (pacer.h), and on X11 frames presented through shared memory
// (shm_frame.h).
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "backend.h"
#include "pacer.h"
#include "platform.h"
#include "shm_frame.h"
#include "sound.h"

namespace {

constexpr std::int64_t kPauseWaitNanos = 100'000'000;  // between event checks while inactive
constexpr std::int64_t kRecheckNanos = 2'000'000;      // event checks closer than this look once

#ifdef __EMSCRIPTEN__
// The texts of the last frame shown, one a line (quibbet_shown_texts).
std::string shownTexts;

// Copies a rectangle of the frame (R, G, B and an unused byte; `words` to a row) to the
// canvas, opaque, through an image kept from one frame to the next.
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
#endif

class SdlWindow final : public Backend {
 public:
  bool Start(const WindowSettings& settings, std::string* reason) override {
    // Without vsync the frame goes to the window's own surface. SDL on X11 would back that
    // surface with a hidden OpenGL renderer, which on a machine without a GPU is a software
    // rasterizer: a quarter of a core and 90 MB. Plain shared-memory images are cheaper
    // everywhere (Windows already uses GDI for it). The environment can still override.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // In a web page SDL would also hand control to the browser after every present; the
    // pacer's wait already does, once a frame.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
    int failed = 0;
    {
      StderrSilenced quiet;
      failed = SDL_Init(SDL_INIT_VIDEO);
    }
    if (failed != 0) {
      *reason = std::string("no display (") + SDL_GetError() + ")";
      return false;
    }
    // SDL falls back to drivers that draw nowhere; a player would see nothing.
    std::string driver = SDL_GetCurrentVideoDriver();
    if (driver == "offscreen" || driver == "dummy") {
      *reason = std::string("no display (only SDL's ") + driver + " video driver, which shows nothing)";
      SDL_Quit();
      return false;
    }
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               settings.width, settings.height, 0);
    if (!window_) {
      *reason = std::string("cannot open the window (") + SDL_GetError() + ")";
      SDL_Quit();
      return false;
    }
    width_ = settings.width;
    height_ = settings.height;
    pacer_.Start(ChooseVsync());
    if (WatchX11Events(window_) && !texture_) shm_.Open(window_);
    pointerKnown_ = false;
    focused_ = true;
    looked_ = false;
    minimized_ = false;
    ShowBlack();
    OpenAudio();
    return true;
  }

  void Stop() override {
    mixer_.Close();
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    texture_ = nullptr;
    renderer_ = nullptr;
    copiedTo_ = nullptr;
#ifdef __EMSCRIPTEN__
    // Closing SDL's window empties the canvas: the page keeps the last frame and its texts first.
    EM_ASM({ if (Module.onLastFrame) Module.onLastFrame(); });
    shownTexts.clear();
#endif
    shm_.Close();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_Quit();
  }

  // The game checks events several times a frame, microseconds apart, and each look at
  // SDL's queue reads the window system's connection: a check that follows the last look
  // within kRecheckNanos stands on what it found.
  void CheckEvents(WindowStatus* status) override {
    const std::int64_t now = SystemPacerClock().Now();
    if (looked_ && now - lastLook_ < kRecheckNanos) return;
    looked_ = true;
    lastLook_ = now;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) status->closed = true;
      if (event.type == SDL_SYSWMEVENT) pointerEvent_ = pointerEvent_ || MovesPointer(event.syswm.msg);
      if (event.type != SDL_WINDOWEVENT) continue;
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: status->closed = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: minimized_ = true; break;  // hidden: also a page's tab in the background
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: minimized_ = false; break;
        case SDL_WINDOWEVENT_EXPOSED: Reshow(); break;
        default: break;
      }
    }
    status->active = focused_ && !minimized_;
    mixer_.SetPaused(!status->active);
  }

  SDL_Surface* WindowFrame(Uint32 format) override {
    if (texture_) return nullptr;
    SDL_Surface* surface = shm_.Frame() ? shm_.Frame() : SDL_GetWindowSurface(window_);
    return surface && surface->format->format == format && surface->w == width_ && surface->h == height_ ? surface
                                                                                                         : nullptr;
  }

  void WaitForFrame() override {
    pacer_.BeforePresent();
    shm_.WaitUntilWritable();
  }

  void Present(SDL_Surface* frame, const SDL_Rect* changed, int count) override {
    Show(frame, changed, count);
    pacer_.AfterPresent();
#ifdef __EMSCRIPTEN__
    shownTexts.swap(frameTexts_);
    frameTexts_.clear();
#endif
  }

  // Sleeps until the window system has something to say (focus back, a close), or at most
  // a tenth of a second: a 1 ms nap between polls woke the process a thousand times a
  // second. The event stays queued for the next check.
  void WaitAMoment() override {
    looked_ = false;  // the next check always looks: this wait ends when something arrives
#ifdef __EMSCRIPTEN__
    // A page's events arrive only while the browser has control; SDL's own wait would
    // hand it back a thousand times a second.
    PacerClock& clock = SystemPacerClock();
    clock.SleepUntil(clock.Now() + kPauseWaitNanos);
#else
    SDL_WaitEventTimeout(nullptr, kPauseWaitNanos / 1'000'000);
#endif
    pacer_.Restart();  // the schedule starts again when play resumes
  }

#ifdef __EMSCRIPTEN__
  void NoteText(int, int, const char* text, std::uint32_t) override {
    frameTexts_ += text;
    frameTexts_ += '\n';
  }
#endif

  long long Now() override { return static_cast<long long>(std::time(nullptr)); }

  void ShowCursor(bool show) override { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

  // The X server is asked only when the pointer may have moved since its last answer: an
  // event said so, or the pointer was outside the window (or over another window on top of
  // it), where the window's own events do not follow it, or a button was held. Otherwise
  // that answer stands.
  void ReadMouse(int* x, int* y, int* buttons) override {
    const bool inside = pointer_.x >= 0 && pointer_.y >= 0 && pointer_.x < width_ && pointer_.y < height_;
    if (pointerKnown_ && !pointerEvent_ && pointer_.buttons == 0 && inside && SDL_GetMouseFocus() == window_) {
      *x = pointer_.x, *y = pointer_.y, *buttons = pointer_.buttons;
      return;
    }
    pointerEvent_ = false;
    pointerKnown_ = QueryPointer(window_, x, y, buttons);
    if (pointerKnown_) {
      pointer_ = {*x, *y, *buttons};
      return;
    }
    // The global position, so that it keeps following the mouse outside the window. A page
    // has no global pointer: there SDL answers with the position on the canvas (in its
    // pixels) and puts the "window" in the middle of the screen, which must not count.
    Uint32 held = SDL_GetGlobalMouseState(x, y);
#ifndef __EMSCRIPTEN__
    int windowX = 0, windowY = 0;
    SDL_GetWindowPosition(window_, &windowX, &windowY);
    *x -= windowX;
    *y -= windowY;
#endif
    *buttons = ((held & SDL_BUTTON_LMASK) ? 1 : 0) | ((held & SDL_BUTTON_RMASK) ? 2 : 0) |
               ((held & SDL_BUTTON_MMASK) ? 4 : 0);
  }

  bool KeyHeld(int key) override {
    // The event check just before this call brought the keyboard state up to date.
    if (key != kKeyZ) return false;
    return SDL_GetKeyboardState(nullptr)[SDL_SCANCODE_Z] != 0;
  }

  bool AddSound(int sound, const std::vector<std::uint8_t>& wav, int voices) override {
    if (!mixer_.IsOpen()) return false;
    std::string reason;
    if (mixer_.Add(sound, wav, voices, &reason)) return true;
    std::fprintf(stderr, "quibbet: warning: cannot play sound %d: %s\n", sound, reason.c_str());
    return false;
  }

  void PlayVoice(int sound, int voice) override { mixer_.Play(sound, voice); }

 private:
  void OpenAudio() {
    std::string reason;
    bool opened = false;
    {
      StderrSilenced quiet;
      opened = mixer_.Open(&reason);
    }
    if (!opened) std::fprintf(stderr, "quibbet: warning: no sound: %s\n", reason.c_str());
  }

  // Vsync only where the display really refreshes at our frame rate; everywhere else the
  // pacer's timer. True when presents wait for the display.
  bool ChooseVsync() {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate < kFramesPerSecond - 1 ||
        mode.refresh_rate > kFramesPerSecond + 1)
      return false;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC)) {
      int w = 0, h = 0;
      SDL_GetWindowSize(window_, &w, &h);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
    }
    if (texture_) return true;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    return false;
  }

  // Sends only the changed areas to the window system. The renderer's picture is undefined
  // after each present, so with vsync it is drawn whole, from a texture that takes only the
  // changed areas; a present is made even when nothing changed, since it is what waits.
  void Show(SDL_Surface* frame, const SDL_Rect* changed, int count) {
    if (texture_) {
      for (int i = 0; i < count; ++i) {
        const SDL_Rect& area = changed[i];
        SDL_UpdateTexture(texture_, &area, static_cast<Uint8*>(frame->pixels) + area.y * frame->pitch + area.x * 4,
                          frame->pitch);
      }
      SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
      SDL_RenderPresent(renderer_);
      return;
    }
    SDL_Surface* surface = shm_.Frame() ? shm_.Frame() : SDL_GetWindowSurface(window_);
    if (!surface || count == 0) return;
    SDL_Rect whole{0, 0, frame->w, frame->h};
    if (frame != surface) {  // a frame of our own: copy it over, whole into a new surface
      if (surface != copiedTo_) changed = &whole, count = 1;
      copiedTo_ = surface;
      for (int i = 0; i < count; ++i) {
        SDL_Rect from = changed[i], to = changed[i];
        SDL_BlitSurface(frame, &from, surface, &to);
      }
    }
#ifdef __EMSCRIPTEN__
    // SDL would copy the whole frame to the canvas every time, and the browser would
    // composite it all again: only the changed areas go.
    for (int i = 0; i < count; ++i)
      quibbet_put_rows(static_cast<const Uint32*>(surface->pixels), surface->pitch / 4, changed[i].x, changed[i].y,
                       changed[i].w, changed[i].h);
#else
    if (surface == shm_.Frame()) shm_.Put(changed, count);
    else SDL_UpdateWindowSurfaceRects(window_, changed, count);
#endif
  }

  // The window starts black, cleared where it is shown: a temporary 2 MB frame would cost
  // hundreds of fresh pages at start-up.
  void ShowBlack() {
    if (renderer_) {
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
      SDL_RenderPresent(renderer_);
    } else if (shm_.Frame()) {  // black from the start; the platform may draw once the server read it
      Reshow();
      shm_.WaitUntilWritable();
    } else if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
      SDL_FillRect(surface, nullptr, 0);
      SDL_UpdateWindowSurface(window_);
    }
  }

  // The window was uncovered: show the last frame again, whole.
  void Reshow() {
    if (texture_) {
      SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
      SDL_RenderPresent(renderer_);
    } else if (shm_.Frame()) {
      SDL_Rect whole{0, 0, width_, height_};
      shm_.Put(&whole, 1);
    } else if (window_) {
      SDL_UpdateWindowSurface(window_);
    }
  }

  SDL_Window* window_ = nullptr;
  int width_ = 0, height_ = 0;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Surface* copiedTo_ = nullptr;  // the window surface that our own frame was last copied to
  ShmFrame shm_;  // where open, the window's surface instead of SDL's
  struct Pointer {
    int x, y, buttons;
  } pointer_{};                  // the X server's last answer, if pointerKnown_
  bool pointerKnown_ = false;
  bool pointerEvent_ = false;    // an X event since that answer that may have moved it
  bool focused_ = true, minimized_ = false;
  bool looked_ = false;        // at SDL's event queue, since the window opened
  std::int64_t lastLook_ = 0;  // when, on the pacer's clock
  FramePacer pacer_{SystemPacerClock()};
  SoundMixer mixer_;
#ifdef __EMSCRIPTEN__
  std::string frameTexts_;  // the texts drawn for the coming frame, one a line
#endif
};

}  // namespace

Backend& WindowBackend() {
  static SdlWindow window;
  return window;
}

#ifdef __EMSCRIPTEN__
// For the page, which shows the final score from them when the round ends, and for its
// test, which reads the HUD: the texts of the frame on the canvas, one a line.
extern "C" EMSCRIPTEN_KEEPALIVE const char* quibbet_shown_texts() { return shownTexts.c_str(); }
#endif
