// Many whole rounds back to back in one process, as a long session of play would start
// them: WinMain over and over on the headless backend with a player clicking through the
// holes. Prints the heap in use and the resident memory after each round, and fails if the
// heap keeps growing: after the last round it must be within 64 KiB of what it was after
// round 5. Run it with GLIBC_TUNABLES=glibc.malloc.tcache_count=0 (as ctest does): the C
// library's per-size caches otherwise count as heap in use and fill up slowly, round
// after round. Resident memory is printed, not judged.
// Usage: soak [ROUNDS]   (default 20)
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "fixture.h"
#include "platform/headless.h"

namespace {

long ResidentKiB() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long HeapKiB() {
  struct mallinfo2 info = mallinfo2();
  return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
  fixture::AssetDir assets;
  long afterFifth = 0, last = 0;
  std::printf("before the first round: %ld KiB heap, %ld KiB resident\n", HeapKiB(), ResidentKiB());
  for (int round = 1; round <= rounds; ++round) {
    HeadlessConfig config;
    config.calendarTime = round;  // a different seed each round
    config.input = [](int frame, int) {
      int hole = frame / 2 % expected::kHoles;
      return ScriptedInput{.x = expected::HoleX(hole), .y = expected::HoleY(hole), .buttons = frame % 2};
    };
    fixture::Round played = fixture::RunRound(config);
    last = HeapKiB();
    std::printf("round %d: exit %d, %d frames, %zu sounds, %ld KiB heap, %ld KiB resident\n", round, played.exitCode,
                played.frames, played.sounds.size(), last, ResidentKiB());
    std::fflush(stdout);
    if (played.exitCode != 0 || played.frames < fixture::kRoundFrames) return 1;
    if (round == 5) afterFifth = last;
  }
  if (rounds >= 10 && last > afterFifth + 64) {
    std::printf("FAIL: the heap grew from %ld KiB after round 5 to %ld KiB after round %d\n", afterFifth, last,
                rounds);
    return 1;
  }
  std::printf("PASS\n");
  return 0;
}
