// The platform's lifetime: the top of the platform's parts, which starts and stops them in
// its order (parts.h, frame.h) and marks in context.h whether it runs.
#include <cstdio>

#include "context.h"
#include "frame.h"
#include "parts.h"
#include "platform.h"

int InitPlatform() {
  SDL_SetMainReady();
  StartInput();
  Backend& backend = ActiveBackend();
  const WindowSettings& settings = Settings();
  std::string reason;
  if (!backend.Start(settings, &reason)) {
    std::fprintf(stderr, "quibbet: cannot start: %s\n", reason.c_str());
    return -1;
  }
  if (!OpenFrame(settings)) {
    std::fprintf(stderr, "quibbet: cannot start: no memory for the screen: %s\n", SDL_GetError());
    backend.Stop();
    return -1;
  }
  OpenDefaultFont();
  SetPlatformStarted(true);
  return 0;
}

void ShutDownPlatform() {
  if (!PlatformStarted()) return;
  FreeImages();
  ForgetSounds();
  CloseDefaultFont();
  CloseFrame();
  ActiveBackend().Stop();
  SetPlatformStarted(false);
}

void ShowSystemCursor(int show) {
  if (PlatformStarted()) ActiveBackend().ShowCursor(show != 0);
}

long long CalendarTime() { return ActiveBackend().Now(); }
