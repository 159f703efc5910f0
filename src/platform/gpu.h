// Does a GPU draw for this window? SDL's renderer with vsync is worth its cost only where
// GL or Direct3D runs on a GPU. Elsewhere (a virtual machine's display adapter, a remote
// desktop, a machine without a GPU driver) they rasterize in software: a fifth of a core
// and about 90 MB for frames that plain images show for almost nothing. Told from what the
// window system says about its display, without loading a GL or Direct3D driver (that
// alone costs the 90 MB). Each build has its own answer: gpu_x11.cpp (Linux),
// gpu_windows.cpp, gpu_none.cpp (the web, which has no room that asks).
//
// Called by ChooseRoom (choose_room.cpp) on the game's thread as the window opens; it
// waits for a few round trips to the window system.
#pragma once

struct SDL_Window;

bool GpuDraws(SDL_Window* window);
