// The X server asked directly, where the window is on X11: the pointer read fresh, and
// the server's own events for the event checks. Called on the game's thread by the window
// backend (window.cpp, window_pointer.cpp) and the shared-memory room (room_shm.cpp). Only
// QueryPointer waits: one round trip to the X server. x11_pointer.cpp on Linux;
// x11_absent.cpp, where there is no X server, says no to each.
#pragma once

#include <SDL.h>

// Reads the pointer relative to the window's client area, and the buttons, straight from
// the X server; false where SDL's own global mouse state is fresh and should be used.
bool QueryPointer(SDL_Window* window, int* x, int* y, int* buttons);

// Where the window is on X11: turns SDL_SYSWMEVENT on, through which the X server's own
// events reach the event checks, and says so.
bool WatchX11Events(SDL_Window* window);

// For such an event: may the pointer have moved relative to the window since QueryPointer
// last read it (motion, a button, the pointer entering or leaving, the window moved)? SDL's
// own mouse events are no sure sign of it: SDL 2.26 let clicks made through XTest pass
// without a button event.
bool MovesPointer(const SDL_SysWMmsg* message);
