// A Clock that reads the time a test sets, so a result that depends on the
// hour or the day is the same on every run. Safe to read while another
// thread sets it.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/clock/clock.h"

namespace travik::testing {

class FixedClock final : public Clock {
 public:
  explicit FixedClock(const CivilDateTime& utc) { set(utc); }

  CivilDateTime utc_now() const override { return from_unix_millis(millis_.load()); }

  // Later reads give `utc`, to the millisecond.
  void set(const CivilDateTime& utc) { millis_.store(to_unix_seconds(utc) * 1000 + utc.nanosecond / 1'000'000); }

 private:
  std::atomic<int64_t> millis_{0};
};

}  // namespace travik::testing
