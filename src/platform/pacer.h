// Frame pacing: frames begin on an absolute schedule of kFramesPerSecond, so rounding in
// one frame never adds up to drift, whatever the display's own refresh rate. Each frame is
// presented as soon as it is drawn and the wait comes after it, as a room that waits for
// the display's refresh does: the pointer read as the next frame begins is fresh, and that
// frame goes out at once.
//
// The window backend owns one FramePacer and calls it on the game's thread: Start when the
// window opens (saying whether the room it presents through waits for the display's
// vertical blank), AfterPresent once each frame was presented, and Restart after a pause.
// AfterPresent blocks, through the clock's SleepUntil, until the next frame is due; nothing
// else blocks. Tests drive it with a clock of their own.
#pragma once

#include <cstdint>

#include "platform.h"

// Monotonic time in nanoseconds, and a way to wait for a moment of it.
class PacerClock {
 public:
  virtual ~PacerClock() = default;
  virtual std::int64_t Now() = 0;
  virtual void SleepUntil(std::int64_t due) = 0;
};

// The machine's steady clock; it sleeps as the port says (SleepUntilSteady, port.h) (on the
// web, handing control back to the browser).
PacerClock& SystemPacerClock();

class FramePacer {
 public:
  static constexpr std::int64_t kFrameNanos = 1'000'000'000 / kFramesPerSecond;  // for tests and figures
  // A frame later than this behind its time (a stall, a slow machine) skips the frames it
  // missed instead of rushing them out to catch up.
  static constexpr int kStallFrames = 2;
  // Presents that come back this soon after the last one did not wait for a refresh; this
  // many in a row and the display's vsync is not believed any more.
  static constexpr std::int64_t kTooSoonNanos = 12'000'000;
  static constexpr int kTooSoonInARow = 3;

  explicit FramePacer(PacerClock& clock) : clock_(clock) {}

  void Start(bool vsync);
  // With the timer: sleeps until the next frame is due. With vsync: falls back to the timer
  // where presents do not wait.
  void AfterPresent();
  void Restart() { started_ = false; }  // the next frame starts a new schedule
  bool vsync() const { return vsync_; }

 private:
  PacerClock& clock_;
  bool vsync_ = false;
  bool started_ = false;
  std::int64_t start_ = 0;   // when frame 0 of the schedule was presented
  std::int64_t frames_ = 0;  // frames begun since
  std::int64_t lastPresent_ = -1;
  int tooSoon_ = 0;
};

// Frames in step with a display that counts its refreshes (X's Present extension calls
// the count the MSC): frame n of a schedule is due at refresh start + n, so that a frame
// one refresh late is made up at once rather than lost; a frame later than that (a stall)
// starts the schedule again from where the display is, as FramePacer's timer does. The
// room that waits for refreshes (x11_refresh.h) owns one and asks it before each wait.
class RefreshSchedule {
 public:
  static constexpr std::uint64_t kStallRefreshes = 1;

  // The refresh the next frame is due at; 0 before the display first answered: the next
  // refresh, whichever it is.
  std::uint64_t Due() const { return started_ ? start_ + frames_ + 1 : 0; }
  // The display answered the wait for Due() at refresh `msc`.
  void Reached(std::uint64_t msc);
  void Restart() { started_ = false; }

 private:
  bool started_ = false;
  std::uint64_t start_ = 0;   // the refresh frame 0 of the schedule was shown at
  std::uint64_t frames_ = 0;  // frames shown since
};
