/*
 * Looks up each name the header declares in libwayland-client, once per run, and remembers whether
 * all of them were found.
 */
#include "wayland_library.h"

#include "library_symbols.h"

extern "C" {
#define QUIBBET_WAYLAND_POINTER(name) const wl_interface* quibbet_##name = nullptr;
QUIBBET_WAYLAND_INTERFACES(QUIBBET_WAYLAND_POINTER)
#undef QUIBBET_WAYLAND_POINTER
}

namespace {

constexpr const char* kLibrary = "libwayland-client.so.0";

bool FindAll() {
#define QUIBBET_WAYLAND_FIND(name) FindSymbol(wayland::name, kLibrary, #name) &&
#define QUIBBET_WAYLAND_FIND_INTERFACE(name) FindSymbol(quibbet_##name, kLibrary, #name) &&
  // Expands to one && chain closed by true: the first missing symbol ends it, and later pointers
  // stay null.
  return QUIBBET_WAYLAND_FUNCTIONS(QUIBBET_WAYLAND_FIND) QUIBBET_WAYLAND_INTERFACES(QUIBBET_WAYLAND_FIND_INTERFACE) true;
#undef QUIBBET_WAYLAND_FIND
#undef QUIBBET_WAYLAND_FIND_INTERFACE
}

}  // namespace

bool WaylandLibraryFound() {
  static const bool found = FindAll();
  return found;
}
