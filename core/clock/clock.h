// The core's one source of the current time. The facade is given a Clock
// when it is opened and reads every time it needs through it; what lies
// below it (repositories, services, the store) is handed the time it works
// at (a `today`, a `now`) and never reads a clock. The system clock is the
// default (core/clock/wall_clock.h); tests set a fixed time instead
// (tests/support/fixed_clock.h).
#pragma once

#include <cstdint>

#include "core/store/types/calendar.h"

namespace travik {

// Every member is const and may be called from any thread at once.
class Clock {
 public:
  virtual ~Clock() = default;

  // The current UTC time, to the millisecond.
  virtual CivilDateTime utc_now() const = 0;
  // The same instant in the process's time zone, to the second.
  CivilDateTime local_now() const;
  // The same instant in whole seconds since the Unix epoch; 0 for a time
  // before 1970.
  int64_t unix_now_seconds() const;
};

// The UTC time `millis` milliseconds after the Unix epoch (before it when
// negative), for clocks that count in milliseconds.
CivilDateTime from_unix_millis(int64_t millis);

}  // namespace travik
