// The pointer as the game reads it from a real window: the platform asks the X server only
// when the pointer may have moved, and otherwise answers with what it last read. Each step
// of a table moves the pointer (XTest, as a mouse would), a button, the window or another
// window over it, and the reading must then follow: inside the window, outside it (where
// the window gets none of its own events), over a window on top of it, with the window moved under a
// still pointer, and with a button held.
//
// Run by pointer_window_test.sh under a private X server; exits 0 when every step matched.
// In a Wayland session (MOUSE_DISPLAY set: the X display whose mouse the compositor
// follows, tests/lib_display.sh) the mouse is moved there, as a player's would be, and only
// the steps that keep the pointer in the window, uncovered, and the window where it is are
// taken: XWayland shows X clients the pointer only over the window under the compositor's
// pointer, and the compositor places windows itself.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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
  int buttons;   // held afterwards
  bool outside;  // the pointer leaves the window or goes over another, or the window moves
};

const Step kSteps[] = {
    {"into the window", Act::kMove, 100, 120, 0, false},
    {"within it", Act::kMove, 400, 300, 0, false},
    {"out to the right", Act::kMove, 850, 300, 0, true},
    {"on outside, above it", Act::kMove, 300, -50, 0, true},
    {"on outside, further up", Act::kMove, 310, -70, 0, true},
    {"back in", Act::kMove, 200, 200, 0, false},
    {"another window put over it", Act::kCover, 150, 150, 0, true},
    {"onto the other window", Act::kMove, 300, 250, 0, true},
    {"within the other window", Act::kMove, 420, 330, 0, true},
    {"the other window gone", Act::kUncover, 0, 0, 0, true},
    {"within it again", Act::kMove, 250, 250, 0, false},
    {"the window moved under the still pointer", Act::kMoveWindow, 30, 20, 0, true},
    {"left button pressed", Act::kPress, 0, 0, 1, true},  // to be dragged out
    {"dragged out, held", Act::kMove, -40, 100, 1, true},
    {"on outside, held", Act::kMove, -60, 120, 1, true},
    {"released outside", Act::kRelease, 0, 0, 0, true},
    {"back in once more", Act::kMove, 500, 400, 0, false},
    {"left button pressed inside", Act::kPress, 0, 0, 1, false},
    {"moved, held", Act::kMove, 520, 410, 1, false},
    {"released inside", Act::kRelease, 0, 0, 0, false},
};

// The pointer relative to `window`, as the X server has it.
bool PointerIn(Display* display, ::Window window, int* x, int* y) {
  ::Window root, child;
  int rootX, rootY;
  unsigned int mask;
  if (XQueryPointer(display, window, &root, &child, &rootX, &rootY, x, y, &mask)) return true;
  std::printf("FAIL: the pointer is on another screen\n");
  return false;
}

// Moves the mouse, then again by a little until the window's display takes a change of
// exactly that move (the compositor passes moves on late, and may merge them; a move made
// before it shows the window under the pointer never reaches the window, so one that has
// not arrived in a while is followed by another): then the mouse is at *mouseX, *mouseY
// on its display and the window sees it at *inWindowX, *inWindowY.
bool FollowMouse(Display* mouse, Display* display, ::Window window, int* mouseX, int* mouseY, int* inWindowX,
                 int* inWindowY) {
  int seenX = 0, seenY = 0;
  if (!PointerIn(mouse, DefaultRootWindow(mouse), mouseX, mouseY) || !PointerIn(display, window, &seenX, &seenY))
    return false;
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::seconds(15);
  for (int move = 0;; ++move) {
    const int dx = move == 0 ? 16 : 3, dy = move == 0 ? 16 : move % 2 + 1;  // back and forth
    *mouseX += move % 2 ? dx : -dx, *mouseY += move % 2 ? dy : -dy;
    XTestFakeMotionEvent(mouse, -1, *mouseX, *mouseY, CurrentTime);
    XSync(mouse, False);
    const auto again = Clock::now() + std::chrono::milliseconds(300);
    int x = seenX, y = seenY;
    while (x == seenX && y == seenY && Clock::now() < again) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (!PointerIn(display, window, &x, &y)) return false;
    }
    if (Clock::now() > deadline) {
      int left = 0, top = 0, rootX = 0, rootY = 0;
      ::Window child;
      XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &left, &top, &child);
      PointerIn(display, DefaultRootWindow(display), &rootX, &rootY);
      std::printf("FAIL: the window's display does not follow the mouse (at %d,%d on its display; there the window at "
                  "%d,%d, the pointer at %d,%d)\n",
                  *mouseX, *mouseY, left, top, rootX, rootY);
      return false;
    }
    if (x == seenX && y == seenY) continue;  // not arrived: the next move
    const bool exactly = move > 0 && x - seenX == (move % 2 ? dx : -dx) && y - seenY == (move % 2 ? dy : -dy);
    seenX = x, seenY = y;
    if (exactly) break;
  }
  *inWindowX = seenX, *inWindowY = seenY;
  return true;
}

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  const char* mouseName = std::getenv("MOUSE_DISPLAY");
  const bool insideOnly = mouseName && *mouseName;
  Display* mouse = insideOnly ? XOpenDisplay(mouseName) : display;
  if (!display || !mouse) {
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
  // Where the mouse's pointer is, on its own display and in the window: moves on the mouse's
  // display go by the difference, which is the same on both. The window's display has the
  // pointer from the compositor, late: the last of two moves tells where it stands.
  int mouseX = 0, mouseY = 0, inWindowX = 0, inWindowY = 0;
  if (insideOnly && !FollowMouse(mouse, display, window, &mouseX, &mouseY, &inWindowX, &inWindowY)) return 1;
  ::Window cover = 0, child;
  int pointerX = 0, pointerY = 0;  // relative to the window's place at the start
  int movedX = 0, movedY = 0;      // how far the window has moved since
  bool ok = true;
  int taken = 0;
  for (const Step& step : kSteps) {
    if (insideOnly && step.outside) continue;
    ++taken;
    int left = 0, top = 0;
    XTranslateCoordinates(display, window, root, 0, 0, &left, &top, &child);
    switch (step.act) {
      case Act::kMove:
        pointerX = step.x + movedX, pointerY = step.y + movedY;
        if (insideOnly)
          XTestFakeMotionEvent(mouse, -1, mouseX + step.x - inWindowX, mouseY + step.y - inWindowY, CurrentTime);
        else
          XTestFakeMotionEvent(display, -1, left + step.x, top + step.y, CurrentTime);
        XSync(mouse, False);
        break;
      case Act::kPress:
      case Act::kRelease:
        XTestFakeButtonEvent(mouse, 1, step.act == Act::kPress, CurrentTime);
        XSync(mouse, False);
        break;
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
  if (mouse != display) XCloseDisplay(mouse);
  XCloseDisplay(display);
  std::printf("%s: %d steps\n", ok ? "PASS" : "FAIL", taken);
  return ok ? 0 : 1;
}
