// The game's only door to the machine: window, drawing, text, input and sound.
// Everything here is implemented on SDL2; nothing outside src/platform/ includes SDL.
// All calls come from the game's one thread.
//
// What may block:
// - Flip waits until the next frame is due (kFramesPerSecond).
// - While the window is not the active one (another window has the focus, or it is
//   minimised) the event checks wait until it is active again or closed, so the game
//   stands still: IsKeyHeld, ProcessMessage, ClearScreen and Flip check events, and the
//   drawing calls wait too when the last check found the window inactive. Sounds already
//   started play on.
// - Nothing else waits: loading reads files, input answers from the last event check.
//
// Settings that are accepted and change nothing: SetScreenMode's colour depth and refresh
// rate (the window is always 32-bit and paced to kFramesPerSecond), ChangeWindowMode (the
// game is always windowed) and SetDrawTarget (the back buffer is the only target).
#pragma once

#include <cstdint>

// The Windows-style entry the game defines; the platform's own entry calls it. On Windows
// the C runtime's start-up calls it with the usual four arguments and exits with what it
// returns. That start-up expects the system calling convention, which on x86-64 is the one
// plain C functions use, so this declaration matches it there; 32-bit x86 would need
// __stdcall and is not a port (CMakeLists.txt refuses it).
using InstanceHandle = void*;
extern "C" int WinMain(InstanceHandle instance, InstanceHandle previous, char* commandLine,
                       int showCommand);

using Color = std::uint32_t;

constexpr int kFramesPerSecond = 60;  // Flip presents this many frames a second, on any display
constexpr int kBackBuffer = -2;  // draw target: the off-screen buffer that Flip shows
constexpr int kKeyZ = 44;        // key code of Z

// Window and lifetime. Settings take effect at InitPlatform.
void SetWindowTitle(const char* title);
void SetScreenMode(int width, int height, int colorBits, int refreshRate);
void ChangeWindowMode(int windowed);
int InitPlatform();  // 0, or -1 when the platform cannot start (reason on stderr)
void ShutDownPlatform();
void SetDrawTarget(int target);
void ShowSystemCursor(int show);
int ProcessMessage();  // -1 once the window was closed or a quit arrived (sticky), else 0

// Drawing into the back buffer.
void SetTransparentColor(int r, int g, int b);  // applies to images loaded after it
Color ColorValue(int r, int g, int b);
int LoadImage(const char* path);  // handle, or -1 (warning on stderr)
void ClearScreen();
void DrawImage(int x, int y, int image, int transparent);
void DrawImageRect(int destX, int destY, int srcX, int srcY, int width, int height, int image,
                   int transparent);
void DrawText(int x, int y, const char* text, Color color);
void DrawFormattedText(int x, int y, Color color, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void Flip();  // presents the back buffer, paced to kFramesPerSecond

// Input as it stands at the latest event check: the mouse is read at most once after
// each check, and every call until the next check answers from that reading, so all the
// rules of a frame see the same pointer.
void GetPointerPosition(int* x, int* y);  // client-area pixels, not clamped
int GetMouseButtons();                    // bits: 1 left, 2 right, 4 middle
int IsKeyHeld(int key);                   // checks events, then 1 while held, else 0

// The calendar time in seconds, which seeds the game's random numbers.
long long CalendarTime();

// Sound.
int LoadSound(const char* path, int voices);  // handle, or -1 (warning on stderr)
void PlaySound(int sound);  // from the start, in the background, on the next voice in turn
