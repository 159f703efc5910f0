// The run of frames that the present tests show in a real window (present_window.cpp on
// X11, wayland_probe.cpp on Wayland) and the same frames drawn whole on the headless
// backend, to compare the window with: DrawFrame on the game's own art, with the pointer
// moving and pressing, holes changing, the highlight, the banners, the gauge in both
// modes, the token crossing and the text.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "expected.h"
#include "platform/headless.h"
#include "render/draw_frame.h"
#include "shell/game_state.h"

namespace present_scene {

constexpr int kWidth = 800, kHeight = 600, kFrames = 260;

// The state of frame f: every layer moves on its own beat.
struct Scene {
  int mint[3], ana[kHoles], ami, point, nmal, pwar, kx, ky, mx, my, ki;
};

inline Scene SceneAt(int f) {
  Scene s{};
  s.mint[0] = f < 200 ? f + 1 : 0;  // the lead-in banners, then none
  s.mint[1] = f >= 240 ? 0 : 59 - f % 60;
  s.mint[2] = f >= 240 ? 0 : 4 - f / 60;  // the end banner at 0 and 0
  for (int i = 0; i < kHoles; ++i) s.ana[i] = (f / (7 + i) + i) % 8;
  s.ami = (f / 10) % 11 - 1;
  s.point = f * 7 - 100;
  s.nmal = f >= 100 && f < 180 ? kModeTokenFlying : f >= 180 && f < 220 ? kModeRapidHit : kModeNormal;
  s.pwar = f * 3 % 241;
  s.kx = 800 - (f - 100) * 11, s.ky = 280 + f % 40;
  s.mx = 60 + f * 7 % 700, s.my = 40 + f * 3 % 540;
  s.ki = f / 15 % 2 ? f % 15 + 1 : 0;
  return s;
}

inline int graph[kImages];
inline Color white;

inline bool Start(const char* title) {
  SetWindowTitle(title);
  SetScreenMode(kWidth, kHeight, 32, 60);
  if (InitPlatform() == -1) return false;
  SetTransparentColor(255, 0, 255);
  white = ColorValue(255, 255, 255);
  for (const ImageFile& file : kImageFiles) graph[file.slot] = LoadImage(file.path);
  return true;
}

inline void Draw(int f) {
  Scene s = SceneAt(f);
  DrawFrame(s.mint, graph, s.ana, expected::kHoleX, expected::kHoleY, s.ami, s.point, s.nmal, s.pwar, s.kx, s.ky,
            s.mx, s.my, s.ki, white);
}

// Frames 0 to kFrames - 1 drawn whole on the headless backend, kept at the frames in
// `looks` (0x00RRGGBB, row by row).
inline std::map<int, std::vector<std::uint32_t>> ReferenceFrames(const char* title, const std::vector<int>& looks) {
  std::map<int, std::vector<std::uint32_t>> reference;
  HeadlessConfig config;
  config.composeWhole = true;
  config.onFlip = [&](const PresentedFrame& frame) {
    if (std::find(looks.begin(), looks.end(), frame.index) == looks.end()) return;
    std::vector<std::uint32_t>& pixels = reference[frame.index];
    pixels.resize(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) pixels[y * kWidth + x] = frame.Pixel(x, y);
  };
  UseHeadlessBackend(config);
  if (Start(title))
    for (int f = 0; f < kFrames; ++f) Draw(f);
  ShutDownPlatform();
  return reference;
}

}  // namespace present_scene
