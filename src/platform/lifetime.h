// The platform's lifetime (lifetime.cpp): InitPlatform starts the backend, then the frame
// and the font; ShutDownPlatform frees the parts and stops the backend. The other parts ask
// here, on the game's thread, whether it is running. Nothing blocks.
#pragma once

bool PlatformStarted();
