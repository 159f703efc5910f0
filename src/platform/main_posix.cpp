// The program's entry outside Windows: hand over to the game's WinMain. The game takes no
// command line.
#include <cstdlib>

#include "platform.h"

int main() {
  static char noCommandLine[] = "";
  int code = WinMain(nullptr, nullptr, noCommandLine, 0);
#ifdef __EMSCRIPTEN__
  // In a web page main is resumed from the browser's event loop after its first wait, and
  // what it returns goes nowhere: exit() hands the code to the page.
  std::exit(code);
#endif
  return code;
}
