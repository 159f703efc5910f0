/*
 * Reads the X11 display and window out of SDL's window, filling the x11:: pointers the first time.
 */
#include "x11_library.h"

#include "library_symbols.h"

namespace {

bool FindAll() {
#define QUIBBET_X11_FIND(library, name) FindSymbol(x11::name, library, #name) &&
  return QUIBBET_X11_SYMBOLS(QUIBBET_X11_FIND) true;
#undef QUIBBET_X11_FIND
}

}  // namespace

X11Window X11WindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
  // Comes after the X11 check, so other displays load none of these libraries.
  static const bool found = FindAll();
  return found ? X11Window{info.info.x11.display, info.info.x11.window} : X11Window{};
}
