// Frame pacing against a clock the test owns: the schedule, lateness, stalls, pauses and
// displays whose vsync does not wait; and frames in step with a display's refresh count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/pacer.h"

namespace {

constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kSecond = 1000 * kMs;

// Time stands still but for the game's work, the sleeps and the display.
class FakeClock final : public PacerClock {
 public:
  std::int64_t now = 5 * kSecond;
  std::int64_t Now() override { return now; }
  void SleepUntil(std::int64_t due) override {
    if (due > now) now = due;
  }
};

struct Frames {
  std::vector<std::int64_t> starts;    // when the game began each frame (read the pointer)
  bool vsyncAtEnd;
};

// Presents frames 0..frames-1. The game works on frame k for work(k); `display` is what a
// present costs; `pauseBefore` restarts the schedule as a pause does.
Frames Play(bool vsync, int frames, const std::function<std::int64_t(int)>& work,
       const std::function<void(FakeClock&)>& display = nullptr, int pauseBefore = -1,
       std::int64_t pauseLength = 0) {
  FakeClock clock;
  FramePacer pacer(clock);
  pacer.Start(vsync);
  Frames run;
  for (int k = 0; k < frames; ++k) {
    run.starts.push_back(clock.now);
    clock.now += work(k);
    if (k == pauseBefore) {
      clock.now += pauseLength;
      pacer.Restart();
    }
    if (display) display(clock);
    pacer.AfterPresent();
  }
  run.vsyncAtEnd = pacer.vsync();
  return run;
}

// A frame interval is 1/60 s, give or take the nanosecond that 1e9/60 does not divide.
bool OneFrameApart(std::int64_t a, std::int64_t b) {
  std::int64_t gap = b - a;
  return gap >= 16'666'666 && gap <= 16'666'667;
}

std::int64_t Steady(int) { return 3 * kMs; }

// Frames begin on the schedule (the wait comes after each present). The schedule starts as
// frame 0 is presented, when its work is done: frame 1 is the first it times.
TEST(Pacer, SixtyFramesASecondOnAnAbsoluteSchedule) {
  struct Case {
    std::string name;
    std::function<std::int64_t(int)> work;
    int lateFrame;  // the one frame that begins off the schedule, or -1
  } cases[] = {
      {"steady work", Steady, -1},
      {"work near a whole frame", [](int) { return 16 * kMs; }, -1},
      // Frame 100 works 25 ms: frame 101 begins 8 ms late, and the next are due when they
      // always were.
      {"one late frame", [](int k) { return k == 100 ? 25 * kMs : 3 * kMs; }, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frames run = Play(false, 3602, c.work);
    // Frame 3601 begins 60 seconds after frame 1, to the nanosecond: no drift.
    EXPECT_EQ(run.starts[3601] - run.starts[1], 60 * kSecond) << "3600 frames at 60 a second take 60 s";
    for (int k = 1; k <= 3601; ++k) {
      std::int64_t due = run.starts[0] + c.work(0) + k * kSecond / 60;
      if (k == c.lateFrame) {
        EXPECT_GT(run.starts[k], due) << "frame " << k;
        continue;
      }
      ASSERT_EQ(run.starts[k], due) << "frame " << k << " is off its time";
    }
  }
}

// After a stall or a pause the frames resume one frame apart: none is rushed out to make
// up for the lost time. A stall skips the times it missed and keeps the schedule; a pause
// starts a new one.
TEST(Pacer, StallSkipsFramesPauseRestartsNoneRushed) {
  struct Case {
    std::string name;
    std::function<std::int64_t(int)> work;
    int pauseBefore;
  } cases[] = {
      {"a half-second stall", [](int k) { return k == 50 ? 510 * kMs : 3 * kMs; }, -1},
      {"a ten-second pause", Steady, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frames run = Play(false, 120, c.work, nullptr, c.pauseBefore, 10 * kSecond);
    EXPECT_GT(run.starts[51] - run.starts[50], 400 * kMs) << "frame 51 begins after the stall";
    for (int k = 2; k < 120; ++k) {
      if (k == 51) continue;
      ASSERT_TRUE(OneFrameApart(run.starts[k - 1], run.starts[k]))
          << "frames " << k - 1 << " and " << k << " begin " << (run.starts[k] - run.starts[k - 1]) << " ns apart";
    }
    if (c.pauseBefore >= 0) continue;
    // Frame 51 begins at a time of the schedule that frame 1 began.
    std::int64_t since = run.starts[51] - run.starts[1];
    std::int64_t slot = (since * 60 + kSecond / 2) / kSecond;
    EXPECT_LE(std::abs(since - slot * kSecond / 60), 1) << "frame 51 is " << since - slot * kSecond / 60 << " ns off the schedule";
  }
}

TEST(Pacer, VsyncIsTrustedOnlyWhilePresentsWait) {
  // A display that waits for its next 60 Hz refresh, and one that claims to and does not.
  auto waits = [](FakeClock& clock) { clock.now = (clock.now / (kSecond / 60) + 1) * (kSecond / 60); };
  Frames real = Play(true, 600, Steady, waits);
  EXPECT_TRUE(real.vsyncAtEnd);
  Frames fake = Play(true, 600, Steady, [](FakeClock&) {});
  EXPECT_FALSE(fake.vsyncAtEnd);
  // After a few quick presents the timer takes over and paces as it does without vsync.
  for (int k = 10; k < 600; ++k)
    ASSERT_TRUE(OneFrameApart(fake.starts[k - 1], fake.starts[k])) << "frame " << k;
}

// A display counting its refreshes, as the in-step room waits for them: while the game works
// on frame k the display moves on by late(k) refreshes (2 and more: the frame misses the
// refresh it is due at); then the game waits for that refresh, which the display answers
// when it reaches it, or at once with where it is when that has passed. The refresh each
// frame was answered at.
std::vector<std::uint64_t> InStep(int frames, const std::function<std::uint64_t(int)>& late) {
  RefreshSchedule schedule;
  std::uint64_t msc = 7000;  // where the display's count stands
  std::vector<std::uint64_t> answered;
  for (int k = 0; k < frames; ++k) {
    msc += late(k);
    const std::uint64_t due = schedule.Due();
    msc = due == 0 ? msc + 1 : std::max(msc, due);
    schedule.Reached(msc);
    answered.push_back(msc);
  }
  return answered;
}

TEST(RefreshSchedule, EachFrameOneRefreshAMissedOneMadeUpAStallStartsAgain) {
  auto never = [](int) -> std::uint64_t { return 0; };
  std::vector<std::uint64_t> steady = InStep(300, never);
  for (int k = 1; k < 300; ++k) ASSERT_EQ(steady[k], steady[0] + k) << "frame " << k;

  // Frame 100 misses its refresh: it is shown at the next, and frame 101 with it, so that
  // frame 102 is back on the schedule.
  std::vector<std::uint64_t> missed = InStep(300, [](int k) -> std::uint64_t { return k == 100 ? 2 : 0; });
  for (int k = 1; k < 300; ++k) ASSERT_EQ(missed[k], missed[0] + k + (k == 100)) << "frame " << k;

  // Frame 50 misses three: the schedule starts again there, and no frame is rushed out.
  std::vector<std::uint64_t> stalled = InStep(300, [](int k) -> std::uint64_t { return k == 50 ? 4 : 0; });
  for (int k = 1; k < 300; ++k)
    ASSERT_EQ(stalled[k] - stalled[k - 1], k == 50 ? 4u : 1u) << "frames " << k - 1 << " and " << k;
}

}  // namespace
