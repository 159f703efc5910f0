// A frame kept as the list of blits that make it, so that the next frame is drawn and shown
// only where it differs from the one on screen. frame.cpp records the game's drawing
// calls here during a frame and composes them at Flip; the backends only ever see a whole
// frame and the areas that changed. Nothing here blocks or allocates once the lists have
// grown to a frame's size.
#pragma once

#include <SDL.h>

#include <vector>

// A picture with a transparent colour kept as the runs of its other pixels, row by row:
// a sprite sheet is mostly transparent, and is drawn from these, from any cell, without a
// copy of the sheet or of its cells. The pixels are in the target's format.
struct KeyedRuns {
  struct Run {
    Uint16 x, length;
    Uint32 at;  // its first pixel in `pixels`
  };
  std::vector<Run> runs;
  std::vector<Uint32> rowEnd;  // the runs of row y end at rowEnd[y]
  std::vector<Uint32> pixels;
};

// One drawing operation: `source` of `surface` (or of `runs`) copied with its top-left
// corner at (x, y), through the surface's own colour key; neither fills black instead.
// Images, runs, cut-outs and glyphs never change while loaded, so equal blits draw equal
// pixels.
struct Blit {
  SDL_Surface* surface = nullptr;
  SDL_Rect source{};
  int x = 0, y = 0;
  bool tinted = false;  // glyphs: drawn with `tint` as their colour
  Uint32 tint = 0;
  SDL_Rect area{};  // the field's pixels it may touch, never empty
  const KeyedRuns* runs = nullptr;

  bool operator==(const Blit& o) const {
    return surface == o.surface && runs == o.runs && source.x == o.source.x && source.y == o.source.y &&
           source.w == o.source.w && source.h == o.source.h && x == o.x && y == o.y && tinted == o.tinted &&
           tint == o.tint;
  }
};

// The areas of the field where the frame `next` may differ from `shown`. A pixel is left
// out only when the blits that touch it are the same, in the same order, in both frames:
// the blits outside a longest common subsequence of the two lists mark the areas. Areas
// that overlap or lie close are merged.
void ChangedAreas(const std::vector<Blit>& shown, const std::vector<Blit>& next, std::vector<SDL_Rect>* areas);

// Draws `source` of `runs` with its top-left corner at (x, y) into `target` (of the runs'
// format), within `clip` only; the transparent pixels are left as they are.
void DrawRuns(const KeyedRuns& runs, const SDL_Rect& source, int x, int y, const SDL_Rect& clip, SDL_Surface* target);

// Draws `blits` in order into `target`, within each of `areas` only.
void Compose(const std::vector<Blit>& blits, const std::vector<SDL_Rect>& areas, SDL_Surface* target);
