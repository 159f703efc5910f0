// The real window shows, pixel for pixel, what drawing each frame whole gives, although
// each flip sends only the areas that changed. A run of frames through DrawFrame on the
// game's own art (the pointer moving and pressing, holes changing, the highlight, the
// banners, the gauge in both modes, the token crossing, the text) is first drawn whole
// on the headless backend, keeping the frames at a few moments; then it runs in a real
// window, and at those moments the window's pixels are read back from the X server
// (XGetImage) and compared. Once, another window covers the game's and goes away: the
// uncovered part must be drawn again. Once, the X server is held (grabbed) by the test
// while the game presents: the next frame must not be drawn into the memory the server
// shares with the game before the server has read the last one from it, so that Flip
// waits until the test lets the server go.
//
// The game presents without waiting for the server, which reads its requests on another
// connection than the test's: the window is read back until it matches, for a while.
//
// Run by present_window_test.sh under a private X server; exits 0 when all matched.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

#include "find_window.h"
#include "present_scene.h"

namespace {

using namespace present_scene;

constexpr const char* kTitle = "Quibbet present test";
constexpr int kCovered = 200;  // covered before this frame's flip, uncovered after it
constexpr int kHeld = 120;     // the server held before this frame's flip, let go 0.3 s later
const std::vector<int> kLooks = {0, 1, 30, 61, 119, 121, 150, 185, 201, 202, 215, 259};

// Compares the window's pixels with the frame, again until they match or two seconds
// passed; prints the first difference. Between looks the game checks its events, as it
// does several times a frame: an expose that reached it only after the frame's own check
// (a busy server writes it a moment after answering the test) is handled then.
bool Matches(Display* display, ::Window window, const std::vector<std::uint32_t>& frame, int f) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (;;) {
    XImage* image = XGetImage(display, window, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    if (!image) {
      std::printf("FAIL: frame %d: cannot read the window back\n", f);
      return false;
    }
    int differing = 0, firstX = 0, firstY = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if ((XGetPixel(image, x, y) & 0xFFFFFF) != frame[y * kWidth + x] && differing++ == 0) firstX = x, firstY = y;
    bool late = std::chrono::steady_clock::now() > deadline;
    if (differing && late) {
      std::printf("FAIL: frame %d: %d pixels differ from the frame drawn whole, the first at %d,%d: %06lx, not %06x\n",
                  f, differing, firstX, firstY, XGetPixel(image, firstX, firstY) & 0xFFFFFF,
                  frame[firstY * kWidth + firstX]);
    }
    XDestroyImage(image);
    if (!differing || late) return differing == 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    IsKeyHeld(kKeyZ);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // --no-hold: the server cannot be held (XWayland goes on reading the game's requests while
  // the test grabs it), so that check is left out.
  const bool hold = !(argc > 1 && std::strcmp(argv[1], "--no-hold") == 0);
  // The reference: every frame drawn whole, kept at the moments looked at.
  std::map<int, std::vector<std::uint32_t>> reference = ReferenceFrames(kTitle, kLooks);
  if (reference.size() != kLooks.size()) return 2;

  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::printf("FAIL: no X display\n");
    return 1;
  }
  UseWindowBackend();
  if (!Start(kTitle)) return 1;
  ::Window window = FindWindow(display, DefaultRootWindow(display), kTitle);
  if (!window) {
    std::printf("FAIL: no window titled %s\n", kTitle);
    return 1;
  }
  // Focus given, not following the pointer: the cover must not make the game inactive.
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  XSync(display, False);
  int x = 0, y = 0;
  ::Window child;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  ::Window cover = 0;
  std::thread release;
  std::atomic<bool> released{false};
  bool ok = true;
  int flips = 0;
  for (int f = 0; f < kFrames; ++f) {
    if (hold && f == kHeld) {  // after frame 119 was seen: the server has read all of it
      XGrabServer(display);
      XSync(display, False);
      release = std::thread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        released = true;
        XUngrabServer(display);
        XFlush(display);
      });
    }
    if (f == kCovered) {  // a window over most of the game's, with its own white
      XSetWindowAttributes attributes;
      attributes.override_redirect = True;
      attributes.background_pixel = WhitePixel(display, DefaultScreen(display));
      cover = XCreateWindow(display, DefaultRootWindow(display), x + 50, y + 40, 700, 520, 0, CopyFromParent,
                            InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
      XMapRaised(display, cover);
      XSync(display, False);
    }
    Draw(f);
    ++flips;
    if (hold && f == kHeld + 1) {
      if (!released) {
        std::printf("FAIL: frame %d was drawn before the server had read frame %d\n", f, f - 1);
        ok = false;
      }
      release.join();
    }
    if (f == kCovered) {
      XDestroyWindow(display, cover);
      XSync(display, False);
    }
    if (std::find(kLooks.begin(), kLooks.end(), f) != kLooks.end()) ok = Matches(display, window, reference[f], f) && ok;
  }
  ShutDownPlatform();
  XCloseDisplay(display);
  std::printf("%s: %d frames, %zu looked at\n", ok ? "PASS" : "FAIL", flips, kLooks.size());
  return ok ? 0 : 1;
}
