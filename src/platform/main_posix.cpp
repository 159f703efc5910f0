// The program's entry outside Windows: hand over to the game's WinMain.
#include "platform.h"

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  static char noArguments[] = "";
  return WinMain(nullptr, nullptr, noArguments, 0);
}
