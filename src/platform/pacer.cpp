#include "pacer.h"

#include <chrono>

#include "port.h"

namespace {

class SteadyClock final : public PacerClock {
 public:
  std::int64_t Now() override {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void SleepUntil(std::int64_t due) override { SleepUntilSteady(due); }
};

}  // namespace

PacerClock& SystemPacerClock() {
  static SteadyClock clock;
  return clock;
}

void FramePacer::Start(bool vsync) {
  vsync_ = vsync;
  started_ = false;
  lastPresent_ = -1;
  tooSoon_ = 0;
}

void FramePacer::AfterPresent() {
  std::int64_t now = clock_.Now();
  if (!vsync_) {
    if (!started_) {
      start_ = now;
      frames_ = 0;
      started_ = true;
    }
    ++frames_;
    // Frame n is due n / kFramesPerSecond seconds after frame 0: counting frames, not adding
    // up rounded intervals, keeps the remainder.
    auto due = [this] { return start_ + frames_ * 1'000'000'000 / kFramesPerSecond; };
    // After a stall the frames whose times it missed are skipped, not rushed out: the next
    // begins at its own time on the same schedule.
    if (now > due() + kStallFrames * kFrameNanos) frames_ = (now - start_) * kFramesPerSecond / 1'000'000'000 + 1;
    if (now < due()) clock_.SleepUntil(due());
    return;
  }
  bool tooSoon = lastPresent_ >= 0 && now - lastPresent_ < kTooSoonNanos;
  lastPresent_ = now;
  tooSoon_ = tooSoon ? tooSoon_ + 1 : 0;
  if (tooSoon_ >= kTooSoonInARow) {
    vsync_ = false;
    started_ = false;
  }
}

void RefreshSchedule::Reached(std::uint64_t msc) {
  if (!started_ || msc > Due() + kStallRefreshes) {
    start_ = msc;
    frames_ = 0;
    started_ = true;
    return;
  }
  ++frames_;
}
