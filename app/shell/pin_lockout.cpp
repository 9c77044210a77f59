/*
 * Counts failed PIN entries and times the lockouts they start. A lockout has two ends that are set
 * and cleared together: the monotonic one drives the countdown, the wall-clock one is what gets
 * stored for the next run. restore turns a stored end back into a length and starts a new lockout
 * of that length.
 */
#include "app/shell/pin_lockout.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <algorithm>
#include <cmath>

namespace travik::app {

double SystemLockClock::wall_seconds() const { return QDateTime::currentMSecsSinceEpoch() / 1000.0; }

double SystemLockClock::monotonic_seconds() const {
  // Shared by all instances, so their readings count from one starting point and can be compared.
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

std::optional<int> parse_failed_attempts(const QByteArray& text) {
  if (text.size() > 12) return std::nullopt;
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok || value < 0) return std::nullopt;
  return value;
}

std::optional<double> parse_lockout_until(const QByteArray& text) {
  if (text.size() > 32) return std::nullopt;
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (!ok || !std::isfinite(value) || value < 0) return std::nullopt;
  return value;
}

void PinLockout::restore(int failures, double lockout_until_wall) {
  failures_ = std::max(0, failures);
  end_monotonic_.reset();
  end_wall_ = 0;
  const double left = lockout_until_wall - clock_.wall_seconds();
  if (left > 0) start_lockout(std::min<double>(left, kLongestLockout));
}

void PinLockout::record_failure() {
  // The cap keeps the counter from overflowing; from 9 on the length no longer depends on it.
  if (failures_ < 1'000'000) ++failures_;
  // A new lockout replaces a running one: the seventh failure means 60 s from now, not 60 s on
  // top.
  if (int seconds = lockout_seconds_after(failures_); seconds > 0) start_lockout(seconds);
}

void PinLockout::reset() {
  failures_ = 0;
  end_monotonic_.reset();
  end_wall_ = 0;
}

void PinLockout::start_lockout(double seconds) {
  end_monotonic_ = clock_.monotonic_seconds() + seconds;
  end_wall_ = clock_.wall_seconds() + seconds;
}

double PinLockout::lockout_until_wall() const { return remaining_seconds() > 0 ? end_wall_ : 0; }

int PinLockout::remaining_seconds() const {
  if (!end_monotonic_) return 0;
  const double left = *end_monotonic_ - clock_.monotonic_seconds();
  // Rounding up means 0.2 s left still reads as 1, and 0 appears only once the end is reached.
  return left > 0 ? static_cast<int>(std::ceil(left)) : 0;
}

}  // namespace travik::app
