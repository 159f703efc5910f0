#include "letterbox.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Floor division, for points left of or above the box.
int FloorDiv(std::int64_t a, std::int64_t b) { return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b)); }
int CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

// Smoothing weights in 1/256: a byte times 256 plus the rounding fits in 16 bits, so pixels
// blend byte by byte in 16-bit lanes, which the compiler turns into vector code.
constexpr std::uint32_t kWhole = 256;

// The source position of the centre of the box's pixel `d` along one axis, in 1/kWhole of
// a field pixel, clamped to the field.
std::int64_t Source(int d, int boxSize, int fieldSize) {
  std::int64_t s = ((2 * std::int64_t{d} + 1) * fieldSize * kWhole) / (2 * std::int64_t{boxSize}) - kWhole / 2;
  return std::clamp<std::int64_t>(s, 0, std::int64_t{fieldSize - 1} * kWhole);
}

// `n` pixels of `first` blended towards `second` byte by byte, by t in 0..kWhole: the same
// for every byte (rows), or each byte's own (`each`, across a row).
void BlendRows(const Uint32* first, const Uint32* second, Uint32* out, int n, std::uint32_t t) {
  const auto* a = reinterpret_cast<const std::uint8_t*>(first);
  const auto* b = reinterpret_cast<const std::uint8_t*>(second);
  auto* o = reinterpret_cast<std::uint8_t*>(out);
  const auto u = static_cast<std::uint16_t>(kWhole - t), v = static_cast<std::uint16_t>(t);
  for (int i = 0; i < n * 4; ++i)
    o[i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(a[i] * u + b[i] * v + 0x80) >> 8);
}
void BlendEach(const Uint32* first, const Uint32* second, Uint32* out, int n, const std::uint16_t* each) {
  const auto* a = reinterpret_cast<const std::uint8_t*>(first);
  const auto* b = reinterpret_cast<const std::uint8_t*>(second);
  auto* o = reinterpret_cast<std::uint8_t*>(out);
  for (int i = 0; i < n * 4; ++i)
    o[i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(a[i] * (kWhole - each[i]) + b[i] * each[i] + 0x80) >> 8);
}

// Where the window pixels along one axis of the box take their field pixels from: the first
// of the two, the second (the next, within the field) and, when smoothing, how far towards
// the second, also once for each byte of a pixel.
struct Axis {
  std::vector<int> from, next;
  std::vector<std::uint32_t> t;
  std::vector<std::uint16_t> byteT;
  int boxSize = -1, fieldSize = -1;
  bool sharp = false;

  void Fit(int box, int field, bool sharpScale) {
    if (box == boxSize && field == fieldSize && sharpScale == sharp) return;
    boxSize = box, fieldSize = field, sharp = sharpScale;
    from.resize(std::size_t(box));
    next.resize(std::size_t(box));
    t.assign(std::size_t(box), 0);
    byteT.assign(std::size_t(box) * 4, 0);
    for (int d = 0; d < box; ++d) {
      if (sharp) {
        from[d] = static_cast<int>(std::int64_t{d} * field / box);
        continue;
      }
      const std::int64_t s = Source(d, box, field);
      from[d] = static_cast<int>(s / kWhole);
      next[d] = std::min(from[d] + 1, field - 1);
      t[d] = static_cast<std::uint32_t>(s % kWhole);
      std::fill_n(byteT.begin() + std::ptrdiff_t{d} * 4, 4, static_cast<std::uint16_t>(t[d]));
    }
  }
};

}  // namespace

SDL_Rect FitBox(int fieldW, int fieldH, int windowW, int windowH) {
  int w = windowW, h = windowH;
  if (std::int64_t{windowW} * fieldH <= std::int64_t{windowH} * fieldW) h = static_cast<int>(std::int64_t{windowW} * fieldH / fieldW);
  else w = static_cast<int>(std::int64_t{windowH} * fieldW / fieldH);
  return SDL_Rect{(windowW - w) / 2, (windowH - h) / 2, w, h};
}

bool SharpScale(const SDL_Rect& box, int fieldW, int fieldH) {
  return box.w % fieldW == 0 && box.h % fieldH == 0 && box.w / fieldW == box.h / fieldH;
}

SDL_Rect ToWindow(const SDL_Rect& box, int fieldW, int fieldH, const SDL_Rect& area) {
  const int x0 = box.x + FloorDiv(std::int64_t{area.x - 1} * box.w, fieldW) - 1;
  const int y0 = box.y + FloorDiv(std::int64_t{area.y - 1} * box.h, fieldH) - 1;
  const int x1 = box.x + CeilDiv(std::int64_t{area.x + area.w + 1} * box.w, fieldW) + 1;
  const int y1 = box.y + CeilDiv(std::int64_t{area.y + area.h + 1} * box.h, fieldH) + 1;
  SDL_Rect reach{x0, y0, x1 - x0, y1 - y0}, out{};
  if (!SDL_IntersectRect(&reach, &box, &out)) return SDL_Rect{box.x, box.y, 0, 0};
  return out;
}

SDL_Point ToField(const SDL_Rect& box, int fieldW, int fieldH, int x, int y) {
  return SDL_Point{FloorDiv(std::int64_t{x - box.x} * fieldW, box.w), FloorDiv(std::int64_t{y - box.y} * fieldH, box.h)};
}

void ScaleArea(const SDL_Surface* from, SDL_Surface* to, const SDL_Rect& box, const SDL_Rect& area) {
  if (area.w <= 0 || area.h <= 0) return;
  const int fw = from->w, fh = from->h;
  const bool sharp = SharpScale(box, fw, fh);
  // A window keeps its size for many frames and the strip's bands share the box's size:
  // each axis's sources are worked out once for a size, by the box's own coordinates.
  thread_local Axis columns, rows;
  columns.Fit(box.w, fw, sharp);
  rows.Fit(box.h, fh, sharp);
  const int* fromX = columns.from.data() + (area.x - box.x);
  auto fieldRow = [from](int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(from->pixels) + std::int64_t{y} * from->pitch);
  };
  auto windowRow = [to, &area](int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(to->pixels) + std::int64_t{y} * to->pitch) + area.x;
  };
  if (sharp) {
    int last = -1;
    for (int dy = area.y; dy < area.y + area.h; ++dy) {
      Uint32* out = windowRow(dy);
      const int y = rows.from[dy - box.y];
      if (y == last) {
        std::memcpy(out, windowRow(dy - 1), std::size_t(area.w) * 4);
        continue;
      }
      const Uint32* in = fieldRow(y);
      for (int i = 0; i < area.w; ++i) out[i] = in[fromX[i]];
      last = y;
    }
    return;
  }
  // A field row blended across is used by two or three window rows in turn: each is blended
  // once, into one of two rows kept while the window rows go down. Its pixel pairs are
  // gathered first, so that the blend runs in vector code.
  thread_local std::vector<Uint32> across[2], firsts, seconds;
  int acrossY[2] = {-1, -1};
  const int* nextX = columns.next.data() + (area.x - box.x);
  const std::uint16_t* byteTx = columns.byteT.data() + std::ptrdiff_t{area.x - box.x} * 4;
  auto blendAcross = [&](int slot, int y) {
    across[slot].resize(std::size_t(area.w));
    firsts.resize(std::size_t(area.w));
    seconds.resize(std::size_t(area.w));
    const Uint32* in = fieldRow(y);
    for (int i = 0; i < area.w; ++i) firsts[i] = in[fromX[i]], seconds[i] = in[nextX[i]];
    BlendEach(firsts.data(), seconds.data(), across[slot].data(), area.w, byteTx);
    acrossY[slot] = y;
  };
  auto rowAcross = [&](int y) -> const Uint32* {
    for (int slot = 0; slot < 2; ++slot)
      if (acrossY[slot] == y) return across[slot].data();
    const int slot = acrossY[0] < acrossY[1] ? 0 : 1;  // rows go down: the upper one is done with
    blendAcross(slot, y);
    return across[slot].data();
  };
  for (int dy = area.y; dy < area.y + area.h; ++dy) {
    const int y0 = rows.from[dy - box.y], y1 = rows.next[dy - box.y];
    const std::uint32_t ty = rows.t[dy - box.y];
    Uint32* out = windowRow(dy);
    const Uint32* top = rowAcross(y0);
    if (ty == 0) {
      std::memcpy(out, top, std::size_t(area.w) * 4);
      continue;
    }
    BlendRows(top, rowAcross(y1), out, area.w, ty);
  }
}

SDL_Rect Reach(int fieldW, int fieldH, int windowW, int windowH, const SDL_Rect& area) {
  if (windowW == fieldW && windowH == fieldH) return area;
  return ToWindow(FitBox(fieldW, fieldH, windowW, windowH), fieldW, fieldH, area);
}

void FitInto(SDL_Surface* field, SDL_Surface* to, const SDL_Rect* areas, int count, std::vector<SDL_Rect>* drawn) {
  const bool same = to->w == field->w && to->h == field->h;
  if (count == 0) {
    const SDL_Rect all{0, 0, to->w, to->h};
    if (same) {
      SDL_BlitSurface(field, nullptr, to, nullptr);
    } else {
      const SDL_Rect box = FitBox(field->w, field->h, to->w, to->h);
      SDL_FillRect(to, nullptr, 0);
      ScaleArea(field, to, box, box);
    }
    if (drawn) drawn->push_back(all);
    return;
  }
  const SDL_Rect box = FitBox(field->w, field->h, to->w, to->h);
  for (int i = 0; i < count; ++i) {
    const SDL_Rect reach = Reach(field->w, field->h, to->w, to->h, areas[i]);
    if (reach.w <= 0 || reach.h <= 0) continue;
    if (same) {
      SDL_Rect from = areas[i], into = areas[i];
      SDL_BlitSurface(field, &from, to, &into);
    } else {
      ScaleArea(field, to, box, reach);
    }
    if (drawn) drawn->push_back(reach);
  }
}

int OpeningScale(double desktopScale, int fieldW, int fieldH, int usableW, int usableH) {
  // (Below 2, or nonsense from the desktop, is 1; the screen bounds it anyway.)
  int scale = desktopScale >= 2 && desktopScale < 64 ? static_cast<int>(desktopScale) : 1;
  while (scale > 1 && (fieldW * scale > usableW || fieldH * scale > usableH)) --scale;
  return scale;
}
