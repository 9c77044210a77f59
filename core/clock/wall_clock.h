// The wall clock: the system clock as the core's Clock (core/clock/clock.h),
// the one the application runs on. Nothing else in the core reads the
// operating system's time: the facade reads its Clock, and everything below
// it is handed the time.
#pragma once

#include <memory>

#include "core/clock/clock.h"

namespace travik {

class SystemClock final : public Clock {
 public:
  // The current UTC time, read from the system clock, to the millisecond.
  CivilDateTime utc_now() const override;
};

// The process's one system clock, shared by whoever is given it.
std::shared_ptr<const Clock> system_clock();

}  // namespace travik
