// SDL 2.26's Wayland start-up dereferences the seat without looking, so it dies of SIGSEGV
// on a compositor that offers none (one with no keyboard or pointer, such as Weston's
// headless backend): the compositor is asked first what it offers.
//
// Where a Wayland session has X too (XWayland), X comes first, as SDL itself would have it:
// SDL 2.26's Wayland keyboard dies on keymaps without a layout name (virtual and on-screen
// keyboards, remote desktops). Wayland alone plays natively.
//
// Our rooms draw every frame themselves: SDL is told that the program manages its graphics,
// so that it does not make a Wayland window an OpenGL one, which would load EGL and, without
// a GPU, Mesa's software rasterizer (50 MB) for nothing (our SDL's build,
// package-linux/build-deps.sh, keeps the window plain then). And the game types no text:
// where X comes first, the input method that SDL's X11 start-up opens need not parse the
// locale's Compose table, a quarter of the start-up's CPU (not on Wayland alone, where
// xkbcommon would take the same file and complain of it).
#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "../port.h"
#include "wayland_library.h"

namespace {

// Does the session name a compositor to connect to, where libwayland would look for one?
// Without one, nothing of Wayland is loaded.
bool WaylandSessionNamed() {
  if (std::getenv("WAYLAND_SOCKET")) return true;
  const char* name = std::getenv("WAYLAND_DISPLAY");
  std::string socket = name && *name ? name : "wayland-0";
  if (socket[0] != '/') {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (!dir) return false;
    socket = std::string(dir) + "/" + socket;
  }
  return access(socket.c_str(), F_OK) == 0;
}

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
  SDL_SetHint(SDL_HINT_VIDEO_EXTERNAL_CONTEXT, "1");
  if (const char* x = std::getenv("DISPLAY"); x && *x) setenv("XCOMPOSEFILE", "/dev/null", 1);
  if (!WaylandSessionNamed()) return "";  // no Wayland: SDL's own order
  if (!WaylandLibraryFound()) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    return "libwayland-client cannot be loaded";
  }
  wl_display* display = wayland::wl_display_connect(nullptr);  // the session's, as SDL would find it
  if (!display) return "";
  Offers offers;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kListener, &offers);
  const bool answered = wayland::wl_display_roundtrip(display) >= 0;
  wl_registry_destroy(registry);
  wayland::wl_display_disconnect(display);
  if (answered && offers.compositor && offers.shm && offers.seat && offers.shell) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    return "";
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (!answered) return "the Wayland compositor did not answer";
  if (!offers.seat) return "the Wayland compositor offers no seat (no keyboard or pointer), without which SDL 2.26 cannot start";
  return "the Wayland compositor lacks what SDL needs to open a window";
}
