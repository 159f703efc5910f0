// The desktop's scale on Linux (port.h), by the window system the window is on.
#include "../port.h"

#include <cstdlib>

#include "x11_library.h"

namespace {

// X11 desktops state their scale as the Xft.dpi resource (GNOME, KDE, xrdb), 96 a pixel
// per pixel, which toolkits read as Xft itself does. The resources came with SDL's
// connection to the server.
double XftScale(Display* display) {
  const char* dpi = x11::XGetDefault(display, "Xft", "dpi");
  if (!dpi) return 1;
  char* end = nullptr;
  const double value = std::strtod(dpi, &end);
  return end != dpi && value > 0 ? value / 96 : 1;
}

}  // namespace

// On Wayland the window's size is in the output's units, and the room draws at the output's
// scale itself (wayland_room.cpp): 1.
double DesktopScale(SDL_Window* window) {
  Display* display = X11WindowOf(window).display;
  return display ? XftScale(display) : 1;
}
