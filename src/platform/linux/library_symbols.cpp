#include "library_symbols.h"

#include <dlfcn.h>

#include <cstring>

void* LibrarySymbol(const char* library, const char* symbol) {
  struct Opened {
    const char* name;
    void* handle;
  };
  static Opened opened[8];  // more than the port names
  Opened* slot = nullptr;
  for (Opened& o : opened) {
    if (o.name && std::strcmp(o.name, library) == 0) {
      slot = &o;
      break;
    }
    if (!o.name) {
      o = {library, dlopen(library, RTLD_NOW | RTLD_LOCAL)};
      slot = &o;
      break;
    }
  }
  return slot && slot->handle ? dlsym(slot->handle, symbol) : nullptr;
}
