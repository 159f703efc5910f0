#include "library_symbols.h"

#include <dlfcn.h>

#include <cstring>

// Opened into the program's global scope and looked up there, as a linked library's
// symbols are: a library preloaded in front of it (the benchmarks' probe) still stands in.
void* LibrarySymbol(const char* library, const char* symbol) {
  struct Opened {
    const char* name;
    bool open;
  };
  static Opened opened[8];  // more than the port names
  for (Opened& o : opened) {
    if (!o.name) o = {library, dlopen(library, RTLD_NOW | RTLD_GLOBAL) != nullptr};
    if (std::strcmp(o.name, library) == 0) return o.open ? dlsym(RTLD_DEFAULT, symbol) : nullptr;
  }
  return nullptr;
}
