#include <emscripten.h>

#include "pacer.h"
#include "wait.h"

// A blocking sleep would freeze the page; yield to the browser until the moment is due.
void SleepUntilSteady(std::int64_t due) {
  std::int64_t left = due - SystemPacerClock().Now();
  emscripten_sleep(left > 0 ? static_cast<unsigned>((left + 999'999) / 1'000'000) : 0);
}

// SDL's own wait would hand the tab back a thousand times a second.
void WaitForEvents(std::int64_t nanos) { SleepUntilSteady(SystemPacerClock().Now() + nanos); }
