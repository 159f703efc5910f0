// The program's entry outside Windows and the web: hand over to the game's WinMain. The
// game takes no command line.
#include "platform.h"

int main() {
  static char noCommandLine[] = "";
  return WinMain(nullptr, nullptr, noCommandLine, 0);
}
