// Mock-up frames from the files in tool/, to judge the art where the game puts it: a few
// moments of a round, set up by hand and drawn by the game's own DrawFrame on the headless
// platform, each written as DIR/quibbet-NAME.ppm. tool/src/mockup.sh builds and runs it.
// usage: mockup DIR   (from the project root, where the game finds ./tool/)
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/headless.h"
#include "render/draw_frame.h"
#include "shell/game_state.h"

namespace {

struct Moment {
  const char* name;
  int mint[3];
  int ana[kHoles];
  int ami, point, nmal, pwar, kx, ky, mx, my, ki;
};

const Moment kMoments[] = {
    {"count", {1, 0, kRoundSeconds}, {}, -1, 0, kModeNormal, 0, 0, 0, 400, 330, 0},
    {"start", {200, 1, kRoundSeconds - 1}, {0, 0, 0, 5, 0, 0, 0, 0, 3, 0}, 8, 0, kModeNormal, 120, 0, 0, 386, 486, 1},
    {"play", {0, 12, 41}, {1, 0, 5, 3, 0, 7, 6, 0, 4, 2}, 4, 57, kModeTokenFlying, kFullPower, 650, 205, 294, 348, 0},
    {"rapid", {0, 30, 23}, {1, 5, 1, 0, 5, 7, 1, 5, 0, 1}, 2, 88, kModeRapidHit, 170, 0, 0, 570, 210, 1},
    {"end", {0, 0, 0}, {0, 6, 0, 0, 1, 0, 7, 0, 0, 0}, 5, 123, kModeNormal, kFullPower, 0, 0, 478, 348, 0},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mockup DIR\n");
    return 2;
  }
  std::string path;
  bool written = true;
  HeadlessConfig config;
  config.composeWhole = true;
  config.onFlip = [&](const PresentedFrame& f) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
      written = false;
      return;
    }
    std::fprintf(out, "P6\n800 600\n255\n");
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) {
        std::uint32_t p = f.Pixel(x, y);
        unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                static_cast<unsigned char>(p)};
        std::fwrite(rgb, 1, 3, out);
      }
    written = std::fclose(out) == 0 && written;
  };
  UseHeadlessBackend(config);
  SetScreenMode(800, 600, 32, kFramesPerSecond);
  if (InitPlatform() == -1) return 1;
  SetTransparentColor(255, 0, 255);
  Color white = ColorValue(255, 255, 255);
  int graph[kImages];
  for (const ImageFile& file : kImageFiles) graph[file.slot] = LoadImage(file.path);
  int anax[kHoles], anay[kHoles];
  for (int i = 0; i < kHoles; ++i) anax[i] = HoleCellX(i), anay[i] = HoleCellY(i);
  for (const Moment& m : kMoments) {
    path = std::string(argv[1]) + "/quibbet-" + m.name + ".ppm";
    DrawFrame(m.mint, graph, m.ana, anax, anay, m.ami, m.point, m.nmal, m.pwar, m.kx, m.ky, m.mx, m.my, m.ki, white);
    if (!written) {
      std::fprintf(stderr, "mockup: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  ShutDownPlatform();
  return 0;
}
