/*
 * Reads the system clock in whole milliseconds and shares one instance, built on the first call
 * even when several threads make it.
 */
#include "core/clock/wall_clock.h"

#include <chrono>

namespace travik {

CivilDateTime SystemClock::utc_now() const {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  return from_unix_millis(std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count());
}

std::shared_ptr<const Clock> system_clock() {
  static const auto clock = std::make_shared<const SystemClock>();
  return clock;
}

}  // namespace travik
