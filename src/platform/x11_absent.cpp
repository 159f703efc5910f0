// No X server in this build (Windows, the web): SDL's own pointer and events serve.
#include "x11_pointer.h"

bool QueryPointer(SDL_Window*, int*, int*, int*) { return false; }
bool WatchX11Events(SDL_Window*) { return false; }
bool MovesPointer(const SDL_SysWMmsg*) { return false; }
