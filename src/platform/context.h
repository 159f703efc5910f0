// What the platform's parts ask about: the window the game asked for, which backend serves
// and whether the platform has started. It lives here, below the parts, rather than in
// lifetime.cpp, which starts and stops them, so that the lifetime calls down into the
// parts and nothing calls back up into it. The game sets the window (platform.h's
// settings) and the tests the backend (headless.cpp) before the platform starts;
// lifetime.cpp marks it started and stopped; the parts read. All on the game's thread;
// nothing blocks.
#pragma once

#include "backend.h"

const WindowSettings& Settings();

void SelectBackend(Backend* backend);  // the window's by default
Backend& ActiveBackend();

bool PlatformStarted();
void SetPlatformStarted(bool started);
