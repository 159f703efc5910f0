// The platform's context (context.h).
#include "context.h"

#include "platform.h"

namespace {

WindowSettings settings;
Backend* backend = &WindowBackend();
bool started = false;

}  // namespace

void SetWindowTitle(const char* title) { settings.title = title; }

void SetScreenMode(int width, int height, int, int) {
  settings.width = width;
  settings.height = height;
}

void ChangeWindowMode(int) {}  // always windowed: there is no full-screen mode

void SetDrawTarget(int) {}  // the back buffer is the only target

const WindowSettings& Settings() { return settings; }

void SelectBackend(Backend* chosen) { backend = chosen; }
Backend& ActiveBackend() { return *backend; }

bool PlatformStarted() { return started; }
void SetPlatformStarted(bool now) { started = now; }
