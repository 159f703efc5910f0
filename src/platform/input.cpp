// Input and the pause: events checked through the backend, the mouse read once per check.
#include "parts.h"

#include "context.h"
#include "platform.h"

namespace {

WindowStatus status;
// The mouse as read after the latest event check; stale until the first call that needs it.
bool mouseFresh = false;
int mouseX = 0, mouseY = 0, mouseButtons = 0;

// One read of the mouse per event check (one round trip to the window system), however
// many rules ask before the next.
void ReadMouseOnce() {
  if (mouseFresh || !PlatformStarted()) return;
  ActiveBackend().ReadMouse(&mouseX, &mouseY, &mouseButtons);
  mouseFresh = true;
}

}  // namespace

void StartInput() {
  status = WindowStatus{};
  mouseFresh = false;
}

// While the window is not the active one the game stands still: keep handling events as
// they come until it is active again or closed.
void CheckEventsAndWaitWhileInactive() {
  if (!PlatformStarted()) return;
  Backend& backend = ActiveBackend();
  backend.CheckEvents(&status);
  while (!status.active && !status.closed) {
    backend.WaitAMoment();
    backend.CheckEvents(&status);
  }
  mouseFresh = false;
}

// Drawing calls look at what the frame's event checks already learned; only a window
// found inactive makes them wait.
void WaitIfInactive() {
  if (PlatformStarted() && !status.active) CheckEventsAndWaitWhileInactive();
}

int ProcessMessage() {
  CheckEventsAndWaitWhileInactive();
  return status.closed ? -1 : 0;
}

void GetPointerPosition(int* x, int* y) {
  if (!PlatformStarted()) return;
  ReadMouseOnce();
  *x = mouseX;
  *y = mouseY;
}

int GetMouseButtons() {
  if (!PlatformStarted()) return 0;
  ReadMouseOnce();
  return mouseButtons;
}

int IsKeyHeld(int key) {
  CheckEventsAndWaitWhileInactive();
  return PlatformStarted() && ActiveBackend().KeyHeld(key) ? 1 : 0;
}
