/*
 * Turns a failure count into a lockout held as an end time on the given clock. What is left is
 * computed at each question, so a lockout runs out without a timer. Both restore and
 * record_failure set the end through start_lockout, where a new end replaces the old one.
 */
#include "app/shell/lock/pin_lockout.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>

namespace travik::app {

double SystemLockClock::monotonic_seconds() const {
  static QElapsedTimer since_start = [] {
    QElapsedTimer timer;
    timer.start();
    return timer;
  }();
  return since_start.nsecsElapsed() / 1e9;
}

int lockout_seconds_after(int failures) {
  if (failures >= 9) return 300;
  if (failures >= 7) return 60;
  if (failures >= 5) return 30;
  return 0;
}

void PinLockout::restore(int failures, double remaining_seconds) {
  failures_ = std::max(0, failures);
  running_ = false;
  if (std::isfinite(remaining_seconds) && remaining_seconds > 0) {
    start_lockout(std::min<double>(remaining_seconds, kLongestLockout));
  }
}

void PinLockout::record_failure() {
  // The cap keeps the count from overflowing and costs nothing, since the lockout length no longer
  // changes from 9 failures on.
  if (failures_ < 1'000'000) ++failures_;
  if (int seconds = lockout_seconds_after(failures_); seconds > 0) start_lockout(seconds);
}

void PinLockout::reset() {
  failures_ = 0;
  running_ = false;
}

void PinLockout::start_lockout(double seconds) {
  end_monotonic_ = clock_.monotonic_seconds() + seconds;
  running_ = true;
}

double PinLockout::left() const { return running_ ? end_monotonic_ - clock_.monotonic_seconds() : 0; }

int PinLockout::remaining_seconds() const {
  const double seconds = left();
  // Rounded up so that 0.2 s left still reads as 1, and 0 means the lockout is over.
  return seconds > 0 ? static_cast<int>(std::ceil(seconds)) : 0;
}

int64_t PinLockout::remaining_ms() const {
  const double seconds = left();
  return seconds > 0 ? static_cast<int64_t>(std::ceil(seconds * 1000)) : 0;
}

}  // namespace travik::app
