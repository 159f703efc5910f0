// The real-window tests that run the platform in their own process find its window by title.
#pragma once

#include <X11/Xlib.h>

#include <cstring>

// The first window titled `title` at or below `under`, or 0.
inline ::Window FindWindow(Display* display, ::Window under, const char* title) {
  char* name = nullptr;
  if (XFetchName(display, under, &name) && name) {
    bool found = std::strcmp(name, title) == 0;
    XFree(name);
    if (found) return under;
  }
  ::Window root, parent, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, under, &root, &parent, &children, &count)) return 0;
  ::Window found = 0;
  for (unsigned int i = 0; i < count && !found; ++i) found = FindWindow(display, children[i], title);
  if (children) XFree(children);
  return found;
}
