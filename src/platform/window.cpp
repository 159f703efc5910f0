// The real backend: an SDL window and its events, the pause, the keyboard, fullscreen and
// the window's size, and the port's sound output (sound_output.h). Frames go through a room
// (room.h) chosen as the window opens, paced by that room or by the pacer's timer
// (pacer.h); the pointer is read by window_pointer.h.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "backend.h"
#include "letterbox.h"
#include "pacer.h"
#include "platform.h"
#include "port.h"
#include "room.h"
#include "sound_output.h"
#include "window_pointer.h"

namespace {

constexpr std::int64_t kPauseWaitNanos = 100'000'000;  // between event checks while inactive
constexpr std::int64_t kRecheckNanos = 2'000'000;      // event checks closer than this look once

class SdlWindow final : public Backend {
 public:
  bool Start(const WindowSettings& settings, std::string* reason) override {
    std::string driver;
    if (!StartVideo(&driver, reason)) return false;
    if (!OpenWindow(settings, driver == "emscripten", reason)) {
      SDL_Quit();
      return false;
    }
    OpenAudio();
    return true;
  }

  void Stop() override {
    sound_.Close();
    room_->Close();
    room_ = nullptr;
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
      if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) pointer_.NoticePress();
      if (event.type == SDL_SYSWMEVENT) pointer_.Notice(event.syswm.msg);
      if (event.type == SDL_KEYDOWN && !event.key.repeat && TogglesFullscreen(event.key.keysym)) ToggleFullscreen();
      if (event.type != SDL_WINDOWEVENT) continue;
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: Resized(); break;
        case SDL_WINDOWEVENT_CLOSE: status->closed = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: minimized_ = true; break;  // hidden: also a page's tab in the background
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: minimized_ = false; break;
        case SDL_WINDOWEVENT_EXPOSED: room_->Reshow(); break;
        default: break;
      }
    }
    status->active = focused_ && !minimized_;
    sound_.SetPaused(!status->active);
  }

  Uint32 PixelFormat() const override { return room_->PixelFormat(); }

  SDL_Surface* WindowSurface() override {
    SDL_Surface* surface = room_->WindowSurface();
    return surface && surface->format->format == room_->PixelFormat() && surface->w == width_ && surface->h == height_
               ? surface
               : nullptr;
  }

  void WaitForFrame() override { room_->WaitUntilWritable(); }

  void Present(SDL_Surface* frame, const SDL_Rect* changed, int count) override {
    room_->Present(frame, changed, count);
    lastFrame_ = frame;
    pacer_.AfterPresent();
  }

  // Sleeps until the window system has something to say (focus back, a close), or at most
  // a tenth of a second: the paused game sleeps between its looks at the window, and wakes
  // at once when there is something to see to.
  void WaitAMoment() override {
    looked_ = false;  // the next check always looks: this wait ends when something arrives
    WaitForEvents(kPauseWaitNanos);
    pacer_.Restart();  // the schedule starts again when play resumes
  }

  void NoteText(int, int, const char* text, std::uint32_t) override { room_->NoteText(text); }

  long long Now() override { return static_cast<long long>(std::time(nullptr)); }

  void ShowCursor(bool show) override { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

  void ReadMouse(int* x, int* y, int* buttons) override { pointer_.Read(x, y, buttons); }

  bool KeyHeld(int key) override {
    // The event check just before this call brought the keyboard state up to date.
    if (key != kKeyZ) return false;
    return SDL_GetKeyboardState(nullptr)[SDL_SCANCODE_Z] != 0;
  }

  bool AddSound(int sound, const std::vector<std::uint8_t>& wav, int voices) override {
    if (!sound_.IsOpen()) return false;
    std::string reason;
    if (sound_.Add(sound, wav, voices, &reason)) return true;
    std::fprintf(stderr, "quibbet: warning: cannot play sound %d: %s\n", sound, reason.c_str());
    return false;
  }

  void PlayVoice(int sound, int voice) override { sound_.Play(sound, voice); }

 private:
  // SDL's video on the driver that suits this desktop (its name to `driver`); false with the
  // reason where there is none that shows anything.
  static bool StartVideo(std::string* driver, std::string* reason) {
    // Without vsync the frame goes to the window's own surface. SDL on X11 would back that
    // surface with a hidden OpenGL renderer, which on a machine without a GPU is a software
    // rasterizer: a quarter of a core and 90 MB. Plain shared-memory images are cheaper
    // everywhere (Windows already uses GDI for it). The environment can still override.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // In a web page SDL would also hand control to the browser after every present; the
    // pacer's wait already does, once a frame.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
    std::string ruledOut;  // why not Wayland, if not
    int failed = 0;
    {
      StderrSilenced quiet;  // libwayland too complains of what it finds missing
      ruledOut = PreferVideoDriver();
      failed = SDL_Init(SDL_INIT_VIDEO);
    }
    if (failed != 0) {
      *reason = ruledOut.empty() ? std::string("no display (") + SDL_GetError() + ")"
                                 : ruledOut + ", and there is no X display (" + SDL_GetError() + ")";
      return false;
    }
    // SDL falls back to drivers that draw nowhere; a player would see nothing.
    *driver = SDL_GetCurrentVideoDriver();
    if (*driver == "offscreen" || *driver == "dummy") {
      *reason = "no display (only SDL's " + *driver + " video driver, which shows nothing)";
      SDL_Quit();
      return false;
    }
    return true;
  }

  // The window at its first size, shown, with the room that presents to it; false with the
  // reason, the window gone again, where it cannot open or nothing can present to it.
  bool OpenWindow(const WindowSettings& settings, bool inPage, std::string* reason) {
    // Hidden until it has its first size, which follows the desktop's scale.
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               settings.width, settings.height, SDL_WINDOW_HIDDEN);
    if (!window_) {
      *reason = std::string("cannot open the window (") + SDL_GetError() + ")";
      return false;
    }
    width_ = settings.width;
    height_ = settings.height;
    SizeToDesktop();
    SDL_ShowWindow(window_);
    room_ = ChooseRoom(window_);  // shows the window black
    if (!room_) {
      *reason = "cannot present to the window";
      SDL_DestroyWindow(window_);
      window_ = nullptr;
      return false;
    }
    // Where the room can scale the field, the player may size the window; the game still
    // draws at the field's size.
    if (room_->Scales()) SDL_SetWindowResizable(window_, SDL_TRUE);
    SDL_GetWindowSize(window_, &windowW_, &windowH_);
    lastFrame_ = nullptr;
    pacer_.Start(room_->PacesItself());
    EndWhenDisplayGoes(window_);
    WatchX11Events(window_);  // on X11 the pointer learns from the server's events when it may have moved
    pointer_.Open(window_, width_, height_, inPage);
    pointer_.Resize(windowW_, windowH_);
    focused_ = true;
    looked_ = false;
    minimized_ = false;
    return true;
  }

  static bool TogglesFullscreen(const SDL_Keysym& key) {
    return key.sym == SDLK_F11 || (key.sym == SDLK_RETURN && (key.mod & KMOD_ALT) != 0);
  }

  // The field's size times the desktop's whole scale, as far as the screen's usable area
  // allows (OpeningScale), centred again. Below 2× the screen is not asked (a round trip
  // on X11).
  void SizeToDesktop() {
    const double desktop = DesktopScale(window_);
    SDL_Rect usable{};
    if (desktop < 2 || SDL_GetDisplayUsableBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &usable) != 0)
      return;
    const int scale = OpeningScale(desktop, width_, height_, usable.w, usable.h);
    if (scale == 1) return;
    SDL_SetWindowSize(window_, width_ * scale, height_ * scale);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }

  // At the desktop's size, without changing the display's mode; SDL brings back the
  // window's last size when it leaves.
  void ToggleFullscreen() {
    if (!room_->Scales()) return;
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }

  void Resized() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w == windowW_ && h == windowH_) return;
    windowW_ = w;
    windowH_ = h;
    room_->Resized(lastFrame_);
    pointer_.Resize(w, h);
  }

  void OpenAudio() {
    std::string reason;
    bool opened = false;
    {
      StderrSilenced quiet;
      opened = sound_.Open(&reason);
    }
    if (!opened) std::fprintf(stderr, "quibbet: warning: no sound: %s\n", reason.c_str());
  }

  SDL_Window* window_ = nullptr;
  int width_ = 0, height_ = 0;      // the field's, which the game draws
  int windowW_ = 0, windowH_ = 0;  // the window's, last known
  Room* room_ = nullptr;  // open while the window is
  SDL_Surface* lastFrame_ = nullptr;  // the frame last presented
  WindowPointer pointer_;
  bool focused_ = true, minimized_ = false;
  bool looked_ = false;        // at SDL's event queue, since the window opened
  std::int64_t lastLook_ = 0;  // when, on the pacer's clock
  FramePacer pacer_{SystemPacerClock()};
  SoundOutput& sound_ = PortSound();
};

}  // namespace

Backend& WindowBackend() {
  static SdlWindow window;
  return window;
}
