// SDL 2.26's Wayland start-up dereferences the seat without looking, so it dies of SIGSEGV
// on a compositor that offers none (one with no keyboard or pointer, such as Weston's
// headless backend): the compositor is asked first what it offers.
//
// Where a Wayland session has X too (XWayland), X comes first, as SDL itself would have it:
// there our shared-memory room costs 20 MB, while SDL 2.26 makes every Wayland window an
// OpenGL one, which keeps 80 MB of the GL driver resident although nothing draws with GL;
// and its Wayland keyboard dies on keymaps without a layout name (virtual and on-screen
// keyboards, remote desktops). Wayland alone plays natively.
#include <SDL.h>
#include <wayland-client.h>

#include <cstring>

#include "../port.h"

namespace {

// What SDL's Wayland driver needs of the compositor to start and open a window.
struct Offers {
  bool compositor = false, shm = false, seat = false, shell = false;
};

void Global(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  auto* offers = static_cast<Offers*>(data);
  if (std::strcmp(interface, "wl_compositor") == 0) offers->compositor = true;
  if (std::strcmp(interface, "wl_shm") == 0) offers->shm = true;
  if (std::strcmp(interface, "wl_seat") == 0) offers->seat = true;
  if (std::strcmp(interface, "xdg_wm_base") == 0) offers->shell = true;
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kListener = {Global, GlobalRemove};

}  // namespace

std::string PreferVideoDriver() {
  wl_display* display = wl_display_connect(nullptr);  // the session's, as SDL would find it
  if (!display) return "";                             // no Wayland: SDL's own order
  Offers offers;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kListener, &offers);
  const bool answered = wl_display_roundtrip(display) >= 0;
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  if (answered && offers.compositor && offers.shm && offers.seat && offers.shell) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    return "";
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (!answered) return "the Wayland compositor did not answer";
  if (!offers.seat) return "the Wayland compositor offers no seat (no keyboard or pointer), without which SDL 2.26 cannot start";
  return "the Wayland compositor lacks what SDL needs to open a window";
}
