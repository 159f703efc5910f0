#include "compose.h"

#include <algorithm>
#include <cstdint>

namespace {

// Two changed areas whose bounding box adds at most this many pixels to theirs are drawn
// and sent as one: each area costs a clip, a pass over the list and a request to the
// window system. Areas that overlap more thinly are each drawn whole, which is only work.
constexpr int kMergeSlack = 64 * 64;

long Area(const SDL_Rect& r) { return static_cast<long>(r.w) * r.h; }

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u;
  SDL_UnionRect(&a, &b, &u);
  return u;
}

void AddArea(const SDL_Rect& area, std::vector<SDL_Rect>* areas) {
  SDL_Rect grown = area;
  // Merging may bring the grown area near others already merged: repeat until it is alone.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < areas->size(); ++i) {
      SDL_Rect u = Union(grown, (*areas)[i]);
      if (Area(u) <= Area(grown) + Area((*areas)[i]) + kMergeSlack) {
        grown = u;
        (*areas)[i] = areas->back();
        areas->pop_back();
        merged = true;
        break;
      }
    }
  }
  areas->push_back(grown);
}

}  // namespace

void DrawRuns(const KeyedRuns& runs, const SDL_Rect& source, int x, int y, const SDL_Rect& clip, SDL_Surface* target) {
  const int top = std::max(y, clip.y), bottom = std::min(y + source.h, clip.y + clip.h);
  const int left = std::max(x, clip.x), right = std::min(x + source.w, clip.x + clip.w);
  const int rows = static_cast<int>(runs.rowEnd.size());
  for (int row = top; row < bottom; ++row) {
    const int from = source.y + row - y;
    if (from < 0 || from >= rows) continue;
    auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) + row * target->pitch);
    for (Uint32 i = from ? runs.rowEnd[from - 1] : 0; i < runs.rowEnd[from]; ++i) {
      const KeyedRuns::Run& run = runs.runs[i];
      // The run on screen, cut to the source and to the clip.
      const int runLeft = run.x - source.x + x, runRight = runLeft + run.length;
      const int l = std::max(runLeft, left), r = std::min(runRight, right);
      if (l < r) std::copy_n(runs.pixels.data() + run.at + (l - runLeft), r - l, out + l);
    }
  }
}

void ChangedAreas(const std::vector<Blit>& shown, const std::vector<Blit>& next, std::vector<SDL_Rect>* areas) {
  areas->clear();
  // Most of a frame is what the last one drew: skip the common head and tail first.
  size_t head = 0, a = shown.size(), b = next.size();
  while (head < a && head < b && shown[head] == next[head]) ++head;
  while (a > head && b > head && shown[a - 1] == next[b - 1]) --a, --b;
  const size_t n = a - head, m = b - head;
  // lcs[i][j]: the longest common subsequence of shown[head + i ..] and next[head + j ..].
  static std::vector<std::uint16_t> lcs;
  lcs.assign((n + 1) * (m + 1), 0);
  auto at = [m](size_t i, size_t j) { return i * (m + 1) + j; };
  for (size_t i = n; i-- > 0;)
    for (size_t j = m; j-- > 0;)
      lcs[at(i, j)] = shown[head + i] == next[head + j]
                          ? static_cast<std::uint16_t>(lcs[at(i + 1, j + 1)] + 1)
                          : std::max(lcs[at(i + 1, j)], lcs[at(i, j + 1)]);
  size_t i = 0, j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && shown[head + i] == next[head + j]) {
      ++i, ++j;
    } else if (j == m || (i < n && lcs[at(i + 1, j)] >= lcs[at(i, j + 1)])) {
      AddArea(shown[head + i++].area, areas);
    } else {
      AddArea(next[head + j++].area, areas);
    }
  }
}

void Compose(const std::vector<Blit>& blits, const std::vector<SDL_Rect>& areas, SDL_Surface* target) {
  for (const SDL_Rect& area : areas) {
    SDL_SetClipRect(target, &area);
    for (const Blit& blit : blits) {
      if (!SDL_HasIntersection(&blit.area, &area)) continue;
      if (blit.runs) {
        DrawRuns(*blit.runs, blit.source, blit.x, blit.y, area, target);
        continue;
      }
      if (!blit.surface) {
        SDL_FillRect(target, &area, 0);
        continue;
      }
      if (blit.tinted) SDL_SetSurfaceColorMod(blit.surface, (blit.tint >> 16) & 0xFF, (blit.tint >> 8) & 0xFF, blit.tint & 0xFF);
      SDL_Rect source = blit.source, dest{blit.x, blit.y, 0, 0};
      SDL_BlitSurface(blit.surface, &source, target, &dest);
    }
  }
  SDL_SetClipRect(target, nullptr);
}
