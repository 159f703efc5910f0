// The field's place in a window of another size: the largest box of the field's shape,
// centred, with black bars around it. Pure functions on plain numbers and pixels, called by
// the rooms that scale their frames (room_surface.cpp, room_renderer.cpp), by the pointer
// (window_pointer.cpp) and, for the window's first size, by window.cpp, on the game's
// thread; nothing blocks.
#pragma once

#include <SDL.h>

#include <vector>

// The box the field is shown in, in window pixels.
SDL_Rect FitBox(int fieldW, int fieldH, int windowW, int windowH);

// Whole-number scales stay pixel-sharp (nearest); the others are smoothed (bilinear).
bool SharpScale(const SDL_Rect& box, int fieldW, int fieldH);

// The window pixels that `area` of the field reaches, within the box: grown by a pixel on
// each side for the smoothing, which blends a pixel into its neighbours.
SDL_Rect ToWindow(const SDL_Rect& box, int fieldW, int fieldH, const SDL_Rect& area);

// The field's pixel under window pixel (x, y); a point in the bars maps outside the field.
SDL_Point ToField(const SDL_Rect& box, int fieldW, int fieldH, int x, int y);

// Draws the pixels `area` of the window (within the box) from the field `from` into `to`,
// both 32 bits a pixel; each pixel depends only on where it is, so a part scaled alone
// equals that part of the whole scaled.
void ScaleArea(const SDL_Surface* from, SDL_Surface* to, const SDL_Rect& box, const SDL_Rect& area);

// The window pixels that FitInto draws for `area` of the field in a window of `windowW` x
// `windowH`: the area itself at the field's size, else ToWindow's; empty where none.
SDL_Rect Reach(int fieldW, int fieldH, int windowW, int windowH, const SDL_Rect& area);

// Puts the `count` areas of `field` into `to`, copied at the field's size, else scaled into
// the box; with none (count 0), all of it and the bars around it. Appends the areas of `to`
// that it drew to `drawn`, where given.
void FitInto(SDL_Surface* field, SDL_Surface* to, const SDL_Rect* areas, int count, std::vector<SDL_Rect>* drawn);

// How many times the field's size the window opens at: the desktop's scale (DesktopScale,
// port.h) rounded down, or the largest whole multiple whose window fits the screen's usable
// area (`usableW` x `usableH`) if that is smaller; never less than 1.
int OpeningScale(double desktopScale, int fieldW, int fieldH, int usableW, int usableH);
