// What differs between operating systems, kept in one place.
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>

#include "backend.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
// Windows' C runtime has these calls under underscored names; the mapping lets StderrSilenced be
// written once.
#define dup _dup
#define dup2 _dup2
#define close _close
#define open _open
#define O_WRONLY _O_WRONLY
#define NULL_DEVICE "NUL"
#else
#include <fcntl.h>
#include <unistd.h>
#define NULL_DEVICE "/dev/null"
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
constexpr const char* kShippedFont = "unifont_jp.otf";  // beside the program, where we ship one
}

// Paths are listed without checking that the files exist, so the caller must try each in turn.
std::vector<std::string> DefaultFontCandidates() {
  std::vector<std::string> candidates;
#ifdef _WIN32
  if (const char* windows = std::getenv("WINDIR")) candidates.push_back(std::string(windows) + "\\Fonts\\msgothic.ttc");
#else
  candidates.push_back("/usr/share/fonts/opentype/unifont/unifont_jp.otf");
#endif
  if (char* base = SDL_GetBasePath()) {
    // SDL's base path ends in a separator, so the name is simply appended.
    candidates.push_back(std::string(base) + kShippedFont);
    SDL_free(base);
  }
  return candidates;
}

void ReturnFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

// Redirects descriptor 2 rather than the stream, which also catches libraries that write to it
// directly. The flush first sends text already buffered to the real stderr.
StderrSilenced::StderrSilenced() {
  std::fflush(stderr);
  saved_ = dup(2);
  int sink = open(NULL_DEVICE, O_WRONLY);
  // With no null device to write to, stderr simply stays as it was.
  if (sink < 0) return;
  dup2(sink, 2);
  close(sink);
}

StderrSilenced::~StderrSilenced() {
  // Flushed while descriptor 2 still leads to the null device, so leftover chatter is not released
  // onto the restored stderr.
  std::fflush(stderr);
  if (saved_ < 0) return;
  dup2(saved_, 2);
  close(saved_);
}

bool QueryPointer(SDL_Window* window, int* x, int* y, int* buttons) {
#if defined(SDL_VIDEO_DRIVER_X11) && !defined(_WIN32)
  // SDL answers global queries from a cache that synthetic and some real motion never
  // refreshes; ask the X server itself.
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  ::Window root, child;
  int rootX, rootY, windowX, windowY;
  // Holds the modifier keys and buttons together. X numbers the middle button 2 and the right one
  // 3, so the bits are reordered below: left and right held give 1 | 2 = 3.
  unsigned int mask;
  // Fails too when the pointer is on another screen; the outputs are then left untouched.
  if (!XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &rootX, &rootY, &windowX, &windowY,
                     &mask))
    return false;
  *x = windowX;
  *y = windowY;
  *buttons = ((mask & Button1Mask) ? 1 : 0) | ((mask & Button3Mask) ? 2 : 0) | ((mask & Button2Mask) ? 4 : 0);
  return true;
#else
  (void)window, (void)x, (void)y, (void)buttons;
  return false;  // elsewhere SDL's global mouse state is read fresh
#endif
}

bool WatchX11Events(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  // SDL leaves this event type off by default, and MovesPointer would then have nothing to judge.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  return true;
}

bool MovesPointer(const SDL_SysWMmsg* message) {
#if defined(SDL_VIDEO_DRIVER_X11) && !defined(_WIN32)
  if (!message || message->subsystem != SDL_SYSWM_X11) return false;
  switch (message->msg.x11.event.type) {
    case MotionNotify:
    case ButtonPress:
    case ButtonRelease:
    case EnterNotify:
    case LeaveNotify:
    // A window moved from 100 to 120 under a pointer resting at 500 changes its relative x from
    // 400 to 380.
    case ConfigureNotify:
    case GenericEvent: return true;  // XInput 2's: where SDL takes motion from it, no MotionNotify comes
    default: return false;
  }
#else
  (void)message;
  return false;
#endif
}
