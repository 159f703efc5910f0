// On X11, Mesa's GL runs on a GPU where the X server offers it direct rendering for the
// screen: DRI3, or DRI2 naming a driver (Xorg's dummy driver offers DRI2 naming none);
// NVIDIA's own GL comes with its own extension instead. Without any of them GL is Mesa's
// software rasterizer. Off X11 (a Wayland display) there is nothing to go by: a GPU is
// assumed.
#include "../port.h"

#include <cstdlib>
#include <cstring>

#include "x11_library.h"

namespace {

bool HasExtension(xcb_connection_t* connection, const char* name) {
  xcb_query_extension_reply_t* reply = x11::xcb_query_extension_reply(
      connection, x11::xcb_query_extension(connection, std::strlen(name), name), nullptr);
  const bool present = reply && reply->present;
  std::free(reply);
  return present;
}

bool Dri2NamesADriver(xcb_connection_t* connection, xcb_window_t root) {
  const xcb_query_extension_reply_t* dri2 = x11::xcb_get_extension_data(connection, x11::xcb_dri2_id);
  if (!dri2 || !dri2->present) return false;
  xcb_dri2_connect_reply_t* reply =
      x11::xcb_dri2_connect_reply(connection, x11::xcb_dri2_connect(connection, root, XCB_DRI2_DRIVER_TYPE_DRI), nullptr);
  const bool named = reply && x11::xcb_dri2_connect_driver_name_length(reply) > 0;
  std::free(reply);
  return named;
}

}  // namespace

bool GpuDraws(SDL_Window* window) {
  Display* display = X11WindowOf(window).display;
  if (!display) return true;
  xcb_connection_t* connection = x11::XGetXCBConnection(display);
  return HasExtension(connection, "DRI3") || HasExtension(connection, "NV-GLX") ||
         Dri2NamesADriver(connection, DefaultRootWindow(display));
}
