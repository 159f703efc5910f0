// The program's entry in a web page: hand over to the game's WinMain. There main is resumed
// from the browser's event loop after its first wait, and what it returns goes nowhere:
// exit() hands the code to the page.
#include <cstdlib>

#include "platform.h"

int main() {
  static char noCommandLine[] = "";
  std::exit(WinMain(nullptr, nullptr, noCommandLine, 0));
}
