#include "../port.h"
#include "x11_library.h"

// SDL answers global queries from a cache that synthetic and some real motion never
// refreshes; ask the X server itself.
bool QueryPointer(SDL_Window* window, int* x, int* y, int* buttons) {
  const X11Window on = X11WindowOf(window);
  if (!on.display) return false;
  ::Window root, child;
  int rootX, rootY, windowX, windowY;
  unsigned int mask;
  if (!x11::XQueryPointer(on.display, on.window, &root, &child, &rootX, &rootY, &windowX, &windowY,
                     &mask))
    return false;
  *x = windowX;
  *y = windowY;
  *buttons = ((mask & Button1Mask) ? 1 : 0) | ((mask & Button3Mask) ? 2 : 0) | ((mask & Button2Mask) ? 4 : 0);
  return true;
}

bool WatchX11Events(SDL_Window* window) {
  if (!X11WindowOf(window).display) return false;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  return true;
}

bool MovesPointer(const SDL_SysWMmsg* message) {
  if (!message || message->subsystem != SDL_SYSWM_X11) return false;
  switch (message->msg.x11.event.type) {
    case MotionNotify:
    case ButtonPress:
    case ButtonRelease:
    case EnterNotify:
    case LeaveNotify:
    case ConfigureNotify:
    case GenericEvent: return true;  // XInput 2's: where SDL takes motion from it, no MotionNotify comes
    default: return false;
  }
}
