// The program's entry on Linux and the web: hand over to the game's WinMain (platform.h),
// which on Windows the C runtime calls itself. The game takes no command line; what it
// returns is the exit status (-1, when the platform cannot start, is 255). In a web page
// main is resumed from the browser's event loop after its first wait, and what it returns
// would go nowhere: exit() hands the code to the page, as it hands it to the shell on
// Linux. A file of its own, built into the program alone: the tests and tools link the
// platform with a main of their own.
#include <cstdlib>

#include "platform.h"

int main() {
  static char noCommandLine[] = "";
  std::exit(WinMain(nullptr, nullptr, noCommandLine, 0));
}
