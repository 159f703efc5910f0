// The display libraries the Linux port calls itself are opened only on the display they
// serve (x11_library.h, wayland_library.h), the way SDL opens its own: a start on X loads
// nothing of Wayland, a start on Wayland nothing of X. Called from the game's thread; opens
// a library with dlopen the first time, which reads files.
#pragma once

// The address of `symbol`, with `library` (a soname) opened once into the program's global
// scope and kept open; nullptr where either cannot be had.
void* LibrarySymbol(const char* library, const char* symbol);

// Points `pointer` at `symbol` of `library`; false where it is missing.
template <typename Pointer>
bool FindSymbol(Pointer& pointer, const char* library, const char* symbol) {
  pointer = reinterpret_cast<Pointer>(LibrarySymbol(library, symbol));
  return pointer != nullptr;
}
