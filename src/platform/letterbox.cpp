#include "letterbox.h"

#include <algorithm>
#include <cstdint>

namespace {

// Floor division, for points left of or above the box.
int FloorDiv(std::int64_t a, std::int64_t b) { return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b)); }
int CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

// The source position of the centre of window pixel `d` along one axis, in 1/65536 of a
// field pixel, clamped to the field.
std::int64_t Source16(int d, int boxStart, int boxSize, int fieldSize) {
  std::int64_t s = ((2 * std::int64_t{d - boxStart} + 1) * fieldSize * 65536) / (2 * std::int64_t{boxSize}) - 32768;
  return std::clamp<std::int64_t>(s, 0, std::int64_t{fieldSize - 1} * 65536);
}

Uint32 Blend(Uint32 a, Uint32 b, std::uint32_t t) {  // t in 0..65536, per byte
  Uint32 out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    std::uint32_t x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
    out |= ((x * (65536 - t) + y * t + 32768) >> 16) << shift;
  }
  return out;
}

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
  const int fw = from->w, fh = from->h;
  auto row = [](const SDL_Surface* s, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + std::int64_t{y} * s->pitch);
  };
  const bool sharp = SharpScale(box, fw, fh);
  for (int dy = area.y; dy < area.y + area.h; ++dy) {
    auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(to->pixels) + std::int64_t{dy} * to->pitch);
    if (sharp) {
      const Uint32* in = row(from, FloorDiv(std::int64_t{dy - box.y} * fh, box.h));
      for (int dx = area.x; dx < area.x + area.w; ++dx) out[dx] = in[FloorDiv(std::int64_t{dx - box.x} * fw, box.w)];
      continue;
    }
    const std::int64_t sy = Source16(dy, box.y, box.h, fh);
    const int y0 = static_cast<int>(sy >> 16), y1 = std::min(y0 + 1, fh - 1);
    const auto ty = static_cast<std::uint32_t>(sy & 0xFFFF);
    const Uint32 *top = row(from, y0), *bottom = row(from, y1);
    for (int dx = area.x; dx < area.x + area.w; ++dx) {
      const std::int64_t sx = Source16(dx, box.x, box.w, fw);
      const int x0 = static_cast<int>(sx >> 16), x1 = std::min(x0 + 1, fw - 1);
      const auto tx = static_cast<std::uint32_t>(sx & 0xFFFF);
      out[dx] = Blend(Blend(top[x0], top[x1], tx), Blend(bottom[x0], bottom[x1], tx), ty);
    }
  }
}

int OpeningScale(double desktopScale, int fieldW, int fieldH, int usableW, int usableH) {
  // (Below 2, or nonsense from the desktop, is 1; the screen bounds it anyway.)
  int scale = desktopScale >= 2 && desktopScale < 64 ? static_cast<int>(desktopScale) : 1;
  while (scale > 1 && (fieldW * scale > usableW || fieldH * scale > usableH)) --scale;
  return scale;
}
