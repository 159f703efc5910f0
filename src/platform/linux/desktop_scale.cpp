// The desktop's scale on Linux (port.h), by the window system the window is on.
#include "../port.h"

#include <SDL_syswm.h>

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

double DesktopScale(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info)) return 1;
  switch (info.subsystem) {
    case SDL_SYSWM_X11: {
      Display* display = X11WindowOf(window).display;
      return display ? XftScale(display) : 1;
    }
    case SDL_SYSWM_WAYLAND: return 1;  // the output's scale; the Wayland room does not scale yet
    default: return 1;
  }
}
