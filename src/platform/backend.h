// What differs between the real window (window.cpp) and the headless run (headless.h): the
// seam under the platform's parts (lifetime, frame, input, images, text, sound), which
// make every call here on the game's thread, to the backend context.h says is active.
// CheckEvents, WaitAMoment, WaitForFrame and Present may block (events, the pause,
// pacing); the rest return at once.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

struct WindowSettings {
  std::string title;
  int width = 640, height = 480;
};

// What the latest event check learned.
struct WindowStatus {
  bool closed = false;  // sticky until the next start
  bool active = true;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Opens the window (or pretends to); false with a reason when that is impossible.
  virtual bool Start(const WindowSettings& settings, std::string* reason) = 0;
  virtual void Stop() = 0;
  virtual void CheckEvents(WindowStatus* status) = 0;
  // The format every frame, picture and glyph is kept in, asked once after Start.
  virtual Uint32 PixelFormat() const { return SDL_PIXELFORMAT_RGB888; }
  // The surface the window itself shows, in PixelFormat() and of the field's size, where
  // the frame can be drawn straight into it; nullptr: the platform keeps its own back
  // buffer. Asked again at every flip, since the window system may replace it.
  virtual SDL_Surface* WindowSurface() { return nullptr; }
  // Called by Flip once a frame, after the event check and before anything is drawn into
  // the frame: waits until the window system has read the last frame presented from
  // WindowSurface's surface.
  virtual void WaitForFrame() {}
  // Called by Flip once a frame, right after drawing it: shows `frame`, which holds the
  // whole picture; only the `count` areas in `changed` differ from what was last presented
  // (none: the picture stands as it is). Then it waits for the next frame's time: the
  // display's blank with vsync, else the pacer's timer.
  virtual void Present(SDL_Surface* frame, const SDL_Rect* changed, int count) = 0;
  // True: every flip draws the frame whole rather than only where it changed. The headless
  // tests use it to get the reference that the changed areas are compared with.
  virtual bool ComposesWhole() const { return false; }
  virtual void WaitAMoment() = 0;  // while inactive, between event checks
  virtual void ShowCursor(bool show) = 0;
  // The pointer (client-area pixels, not clamped) and the buttons held (1 left, 2 right,
  // 4 middle), read from the system; called at most once after each CheckEvents.
  virtual void ReadMouse(int* x, int* y, int* buttons) = 0;
  virtual bool KeyHeld(int key) = 0;
  // Makes a decoded sound playable on `voices` voices; false where nothing can sound.
  virtual bool AddSound(int sound, const std::vector<std::uint8_t>& wav, int voices) = 0;
  virtual void PlayVoice(int sound, int voice) = 0;
  virtual long long Now() = 0;  // calendar seconds
  // Each text drawn into the coming frame, as DrawText is called.
  virtual void NoteText(int /*x*/, int /*y*/, const char* /*text*/, std::uint32_t /*color*/) {}
};

Backend& WindowBackend();  // the default (context.h)
