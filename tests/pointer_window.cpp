// The pointer as the game reads it from a real window: the platform asks the X server only
// when the pointer may have moved, and otherwise answers with what it last read. Each step
// of a table moves the pointer (XTest, as a mouse would), a button, the window or another
// window over it, and the reading must then follow: inside the window, outside it (where
// the window gets none of its own events), over a window on top of it, with the window moved under a
// still pointer, and with a button held.
//
// Run by pointer_window_test.sh under a private X server; exits 0 when every step matched.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <iterator>
#include <thread>

#include "find_window.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr const char* kTitle = "Quibbet pointer test";

enum class Act { kMove, kPress, kRelease, kCover, kUncover, kMoveWindow };

// x, y: for kMove where the pointer goes, for kCover the covered area's corner, for
// kMoveWindow how far the window goes; all relative to the window as it is then.
struct Step {
  const char* what;
  Act act;
  int x, y;
  int buttons;  // held afterwards
};

const Step kSteps[] = {
    {"into the window", Act::kMove, 100, 120, 0},
    {"within it", Act::kMove, 400, 300, 0},
    {"out to the right", Act::kMove, 850, 300, 0},
    {"on outside, above it", Act::kMove, 300, -50, 0},
    {"on outside, further up", Act::kMove, 310, -70, 0},
    {"back in", Act::kMove, 200, 200, 0},
    {"another window put over it", Act::kCover, 150, 150, 0},
    {"onto the other window", Act::kMove, 300, 250, 0},
    {"within the other window", Act::kMove, 420, 330, 0},
    {"the other window gone", Act::kUncover, 0, 0, 0},
    {"within it again", Act::kMove, 250, 250, 0},
    {"the window moved under the still pointer", Act::kMoveWindow, 30, 20, 0},
    {"left button pressed", Act::kPress, 0, 0, 1},
    {"dragged out, held", Act::kMove, -40, 100, 1},
    {"on outside, held", Act::kMove, -60, 120, 1},
    {"released outside", Act::kRelease, 0, 0, 0},
    {"back in once more", Act::kMove, 500, 400, 0},
};

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::printf("FAIL: no X display\n");
    return 1;
  }
  UseWindowBackend();
  SetWindowTitle(kTitle);
  SetScreenMode(kWidth, kHeight, 32, 60);
  if (InitPlatform() == -1) return 1;
  ::Window root = DefaultRootWindow(display), window = FindWindow(display, root, kTitle);
  if (!window) {
    std::printf("FAIL: no window titled %s\n", kTitle);
    return 1;
  }
  XSetInputFocus(display, window, RevertToParent, CurrentTime);  // the game stays active
  XSync(display, False);
  ::Window cover = 0, child;
  int pointerX = 0, pointerY = 0;  // relative to the window's place at the start
  int movedX = 0, movedY = 0;      // how far the window has moved since
  bool ok = true;
  for (const Step& step : kSteps) {
    int left = 0, top = 0;
    XTranslateCoordinates(display, window, root, 0, 0, &left, &top, &child);
    switch (step.act) {
      case Act::kMove:
        pointerX = step.x + movedX, pointerY = step.y + movedY;
        XTestFakeMotionEvent(display, -1, left + step.x, top + step.y, CurrentTime);
        break;
      case Act::kPress:
      case Act::kRelease: XTestFakeButtonEvent(display, 1, step.act == Act::kPress, CurrentTime); break;
      case Act::kCover: {
        XSetWindowAttributes attributes;
        attributes.override_redirect = True;
        cover = XCreateWindow(display, root, left + step.x, top + step.y, 400, 300, 0, CopyFromParent, InputOutput,
                              CopyFromParent, CWOverrideRedirect, &attributes);
        XMapRaised(display, cover);
        break;
      }
      case Act::kUncover: XDestroyWindow(display, cover); break;
      case Act::kMoveWindow: XMoveWindow(display, window, left + step.x, top + step.y); break;
    }
    XSync(display, False);
    if (step.act == Act::kMoveWindow) {
      // A window manager may keep the window where it put it (a Wayland compositor's does):
      // the window is where the server says.
      int nowLeft = 0, nowTop = 0;
      XTranslateCoordinates(display, window, root, 0, 0, &nowLeft, &nowTop, &child);
      movedX += nowLeft - left, movedY += nowTop - top;
    }
    const int wantX = pointerX - movedX, wantY = pointerY - movedY;
    // The game sees the X server's events on its own connection: it looks again for a while.
    int x = 0, y = 0, buttons = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
      ProcessMessage();
      GetPointerPosition(&x, &y);
      buttons = GetMouseButtons();
      if ((x == wantX && y == wantY && buttons == step.buttons) || std::chrono::steady_clock::now() > deadline) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (x != wantX || y != wantY || buttons != step.buttons) {
      std::printf("FAIL: %s: the game reads %d,%d buttons %d, not %d,%d buttons %d\n", step.what, x, y, buttons, wantX,
                  wantY, step.buttons);
      ok = false;
    }
  }
  ShutDownPlatform();
  XCloseDisplay(display);
  std::printf("%s: %zu steps\n", ok ? "PASS" : "FAIL", std::size(kSteps));
  return ok ? 0 : 1;
}
