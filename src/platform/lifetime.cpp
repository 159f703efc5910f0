// The platform's settings and lifetime, and which backend serves it.
#include <cstdio>

#include "backend.h"
#include "frame.h"
#include "images.h"
#include "input.h"
#include "lifetime.h"
#include "platform.h"
#include "text.h"
#include "voices.h"

namespace {

Backend* backend = &WindowBackend();
WindowSettings settings;
bool started = false;

}  // namespace

void SelectBackend(Backend* chosen) { backend = chosen; }
Backend& ActiveBackend() { return *backend; }
bool PlatformStarted() { return started; }

void SetWindowTitle(const char* title) { settings.title = title; }

void SetScreenMode(int width, int height, int, int) {
  settings.width = width;
  settings.height = height;
}

void ChangeWindowMode(int) {}  // always windowed: there is no full-screen mode

int InitPlatform() {
  SDL_SetMainReady();
  StartInput();
  std::string reason;
  if (!backend->Start(settings, &reason)) {
    std::fprintf(stderr, "quibbet: cannot start: %s\n", reason.c_str());
    return -1;
  }
  if (!OpenFrame(settings)) {
    std::fprintf(stderr, "quibbet: cannot start: no memory for the screen: %s\n", SDL_GetError());
    backend->Stop();
    return -1;
  }
  OpenDefaultFont();
  started = true;
  return 0;
}

void ShutDownPlatform() {
  if (!started) return;
  FreeImages();
  ForgetSounds();
  CloseDefaultFont();
  CloseFrame();
  backend->Stop();
  started = false;
}

void SetDrawTarget(int) {}  // the back buffer is the only target

void ShowSystemCursor(int show) {
  if (started) backend->ShowCursor(show != 0);
}

long long CalendarTime() { return backend->Now(); }
