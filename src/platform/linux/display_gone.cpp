// A display that goes away mid-round (its X server killed, its Wayland compositor dead):
// nothing can be shown any more, so the game ends at once with one line and status 1.
// Xlib would otherwise end it through its default handler, several lines of its own; SDL on
// Wayland would post a quit, which ends the round as a close does, with status 0.
#include <unistd.h>

#include "../port.h"
#include "wayland_library.h"
#include "x11_library.h"

namespace {

wl_display* waylandDisplay = nullptr;

// Runs inside Xlib or SDL's event pump, where nothing more may be asked of the display.
[[noreturn]] void EndGame() {
  static const char kMessage[] = "quibbet: the display went away\n";
  [[maybe_unused]] ssize_t written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  _exit(1);
}

int OnXConnectionLost(Display*) { EndGame(); }

int SDLCALL OnEvent(void*, SDL_Event* event) {
  if (event->type == SDL_QUIT && wayland::wl_display_get_error(waylandDisplay) != 0) EndGame();
  return 0;
}

}  // namespace

void EndWhenDisplayGoes(SDL_Window* window) {
  if (X11WindowOf(window).display) x11::XSetIOErrorHandler(OnXConnectionLost);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info)) return;
  if (info.subsystem == SDL_SYSWM_WAYLAND && !waylandDisplay && WaylandLibraryFound()) {
    waylandDisplay = info.info.wl.display;
    SDL_AddEventWatch(OnEvent, nullptr);
  }
}
