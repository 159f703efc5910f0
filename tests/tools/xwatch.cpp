// Waits until an X window shows a picture at a place, looking every 50 ms: a test's look
// at the screen that costs a millisecond rather than a process, so that it catches a
// phase of a few seconds however busy the machine is.
//
// usage: xwatch WINDOW-ID PICTURE.ppm X Y SECONDS
//   PICTURE is a binary PPM; its magenta pixels are not compared, and up to 1000 of the
//   others may differ (the game's pointer may lie over it).
// Exits 0 once the window shows it, 1 when SECONDS pass first (0: one look), 2 when the
// window goes away (or on bad arguments).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB
};

bool ReadPpm(const char* path, Picture* picture) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> picture->width >> picture->height >> maxValue;
  in.get();
  if (!in || magic != "P6" || maxValue != 255) return false;
  picture->pixels.resize(static_cast<std::size_t>(picture->width) * picture->height);
  for (std::uint32_t& pixel : picture->pixels) {
    unsigned char rgb[3];
    if (!in.read(reinterpret_cast<char*>(rgb), 3)) return false;
    pixel = static_cast<std::uint32_t>(rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
  }
  return true;
}

int gone = 0;
int NoteGone(Display*, XErrorEvent*) {
  gone = 1;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Picture picture;
  if (argc != 6 || !ReadPpm(argv[2], &picture)) {
    std::fprintf(stderr, "usage: xwatch WINDOW-ID PICTURE.ppm X Y SECONDS\n");
    return 2;
  }
  // A server busy with other clients may refuse a connection for a moment: try a while.
  Display* display = nullptr;
  for (int tries = 0; !display && tries < 50; ++tries) {
    display = XOpenDisplay(nullptr);
    if (!display) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!display) {
    std::fprintf(stderr, "xwatch: cannot open the display %s\n", XDisplayName(nullptr));
    return 2;
  }
  XSetErrorHandler(NoteGone);  // XGetImage on a window that went away
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(std::atof(argv[5]));
  for (;;) {
    XImage* image = XGetImage(display, window, x, y, picture.width, picture.height, AllPlanes, ZPixmap);
    if (!image) return gone ? 2 : 1;
    int differing = 0;
    for (int row = 0; row < picture.height; ++row)
      for (int column = 0; column < picture.width; ++column) {
        std::uint32_t want = picture.pixels[static_cast<std::size_t>(row) * picture.width + column];
        differing += want != 0xFF00FF && (XGetPixel(image, column, row) & 0xFFFFFF) != want;
      }
    XDestroyImage(image);
    if (differing <= 1000) return 0;
    if (std::chrono::steady_clock::now() >= end) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}
