// The web build's only room is the canvas, which never asks: the browser draws the page.
#include "gpu.h"

bool GpuDraws(SDL_Window*) { return false; }
