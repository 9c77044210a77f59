/*
 * Keeps the total of finished runs apart from the start time of the current one, and takes the
 * current time from the caller.
 */
#include "app/ui/effects/tick_stopwatch.h"

#include <algorithm>
#include <cmath>

namespace travik::ui {

void TickStopwatch::start(double now) {
  if (!started_at_) started_at_ = now;
}

void TickStopwatch::stop(double now) {
  if (!started_at_) return;
  counted_ += std::max(0.0, now - *started_at_);
  started_at_.reset();
}

double TickStopwatch::elapsed(double now) const {
  return counted_ + (started_at_ ? std::max(0.0, now - *started_at_) : 0.0);
}

double TickStopwatch::next_tick(double now) const {
  const double rate = std::max(1, ticks_per_second_);
  // Boundaries are multiples of 1 / rate from the clock's zero, not from start().
  return (std::floor(now * rate) + 1) / rate;
}

}  // namespace travik::ui
