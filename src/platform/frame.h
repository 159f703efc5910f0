// The frame being drawn (frame.cpp, which also holds ClearScreen and Flip). The drawing
// calls (images.cpp, text.cpp) record blits here instead of drawing; Flip compares the
// frame's list of blits with the one on screen and draws and presents only the areas that
// differ (compose.h). The back buffer keeps the last frame between flips.
//
// Every call is on the game's thread. lifetime.cpp opens the frame once the backend has
// started and closes it before the backend stops. Flip blocks (events, the pause, pacing,
// the present), ClearScreen while the window is inactive; nothing here does.
#pragma once

#include <SDL.h>

#include "backend.h"
#include "compose.h"

// Takes the window's own surface or a buffer of the field's size, black; false without
// memory for one (SDL_GetError says why).
bool OpenFrame(const WindowSettings& settings);
void CloseFrame();
bool FrameOpen();  // there is a back buffer to record into

// The pixel format of the frame, which pictures and glyphs are kept in too.
Uint32 FrameFormat();

inline SDL_Rect Whole(const SDL_Surface* surface) { return SDL_Rect{0, 0, surface->w, surface->h}; }

// The clear that ClearScreen asked for, recorded now if it still waits: the first drawing
// of a frame calls this before it records.
void FinishClear();
// `surface` is about to be drawn opaque at (x, y): where it covers the whole field the
// waiting clear is not needed.
void SkipClearUnder(SDL_Surface* surface, int x, int y);
// Adds a blit to the frame (see Blit in compose.h); one that lands wholly off the field
// draws nothing.
void Record(SDL_Surface* surface, const SDL_Rect& source, int x, int y, bool tinted = false, Uint32 tint = 0,
            const KeyedRuns* runs = nullptr);
// A cell was cut out of a picture for this frame: its scratch pixels go back to the system
// once the frame has drawn it.
void NoteCellCut();
