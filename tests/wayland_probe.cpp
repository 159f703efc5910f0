// The platform in a real window on Wayland, driven by wayland_window_test.sh through lines
// on stdin, for what only the game's own process can tell: where it reads the pointer, and
// which frame it has presented. The script moves the pointer and takes screenshots with
// the compositor's tools; this program answers one line per command:
//   expect X Y BUTTONS   waits (up to 2 s, checking events) until the game reads the
//                        pointer there with those buttons held: "ok", or what it reads
//   frame N              presents the present tests' frames (present_scene.h) up to N, and
//                        writes frame N drawn whole on the headless backend to a PPM file:
//                        its name
// It ends at the end of its input.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "present_scene.h"

namespace {

using namespace present_scene;

constexpr const char* kTitle = "Quibbet probe";

// Frame `f` as a binary PPM, as grim writes them.
std::string WritePpm(const std::vector<std::uint32_t>& pixels, int f) {
  std::string name = "/tmp/quibbet-probe-" + std::to_string(getpid()) + "-" + std::to_string(f) + ".ppm";
  FILE* file = std::fopen(name.c_str(), "wb");
  if (!file) return "FAIL: cannot write " + name;
  std::fprintf(file, "P6\n%d %d\n255\n", kWidth, kHeight);
  for (std::uint32_t pixel : pixels) {
    const unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8),
                                  static_cast<unsigned char>(pixel)};
    std::fwrite(rgb, 1, 3, file);
  }
  std::fclose(file);
  return name;
}

std::string Expect(int wantX, int wantY, int wantButtons) {
  int x = 0, y = 0, buttons = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (;;) {
    ProcessMessage();
    GetPointerPosition(&x, &y);
    buttons = GetMouseButtons();
    if (x == wantX && y == wantY && buttons == wantButtons) return "ok";
    if (std::chrono::steady_clock::now() > deadline)
      return "reads " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(buttons);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

int main() {
  std::vector<int> looks;
  for (int f = 0; f < kFrames; f += 13) looks.push_back(f);
  looks.push_back(kFrames - 1);
  const auto reference = ReferenceFrames(kTitle, looks);
  UseWindowBackend();
  if (!Start(kTitle)) return 1;
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  int next = 0;  // the next frame to present
  char line[128];
  while (std::fgets(line, sizeof line, stdin)) {
    int x = 0, y = 0, buttons = 0, f = 0;
    if (std::sscanf(line, "expect %d %d %d", &x, &y, &buttons) == 3) {
      std::printf("%s\n", Expect(x, y, buttons).c_str());
    } else if (std::sscanf(line, "frame %d", &f) == 1 && reference.count(f) && f >= next) {
      for (; next <= f; ++next) Draw(next);
      std::printf("%s\n", WritePpm(reference.at(f), f).c_str());
    } else {
      std::printf("FAIL: cannot do %s", line);
    }
  }
  ShutDownPlatform();
  return 0;
}
