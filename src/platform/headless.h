// A backend with no window and no audio device, for tests and benchmarks: input comes
// from a script, every presented frame is handed to an observer, and the text drawn and
// the sounds played are recorded. Frames are not paced and nothing blocks. Tests choose it
// before WinMain runs; the observer and the script are called on the game's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform.h"

struct ScriptedInput {
  int x = 0, y = 0;
  int buttons = 0;       // bits: 1 left, 2 right, 4 middle
  bool zHeld = false;
  bool close = false;    // the window is closed (sticky once seen)
  bool active = true;    // false: focus lost; blocking calls wait
};

struct DrawnText {
  int x, y;
  std::string text;
  Color color;
};

struct SoundPlayed {
  int frame;  // frames presented before the play
  int sound;
  int voice;
};

struct ChangedArea {
  int x, y, w, h;
};

struct PresentedFrame {
  int index;                // 0 for the first frame presented
  const std::uint32_t* pixels;  // 0x00RRGGBB, 800 x 600, row after row
  int pitch;                // pixels from one row to the next
  const std::vector<DrawnText>& texts;  // text drawn since the previous flip
  const std::vector<ChangedArea>& changed;  // what was drawn and shown anew in this flip
  std::uint32_t Pixel(int x, int y) const { return pixels[y * pitch + x] & 0xFFFFFF; }
};

struct HeadlessConfig {
  // Asked at every event check with the number of frames presented so far and the number of
  // checks made since the window last became inactive.
  std::function<ScriptedInput(int frame, int inactiveChecks)> input;
  std::function<void(const PresentedFrame&)> onFlip;  // may be empty
  bool failInit = false;  // InitPlatform fails as it would without a display
  long long calendarTime = 1;  // what CalendarTime answers, and so the game's seed
  bool composeWhole = false;   // draw every frame whole, not only where it changed
};

void UseHeadlessBackend(HeadlessConfig config);
void UseWindowBackend();  // the default
int HeadlessFrameCount();
int HeadlessMouseReads();  // times the platform asked the backend for the mouse
const std::vector<SoundPlayed>& HeadlessSounds();
