// The core's Clock over the application's AppClock: TravikCore opens the
// facade with it, so the core's operations read the same "now" as every
// screen, the facade's `today` and a view model's `today` one reading of
// one clock. Callable from any thread, as the core reads it on workers.
#pragma once

#include <utility>

#include "app/clock/app_clock.h"
#include "core/clock/clock.h"

namespace travik::app {

class FacadeClock final : public Clock {
 public:
  explicit FacadeClock(AppClock clock) : clock_(std::move(clock)) {}

  CivilDateTime utc_now() const override { return from_unix_millis(clock_.now_utc().toMSecsSinceEpoch()); }

 private:
  AppClock clock_;
};

}  // namespace travik::app
