// A wall clock for tests that runs on from a time the test sets, and can be
// set again as a suspend or a clock change moves the real one. The core's
// facade and the application read the same moment: it is both a `Clock`
// and, through `app_clock()`, an `AppClock`. Safe to read from any thread
// while the test sets it.
#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimeZone>
#include <memory>
#include <mutex>

#include "app/clock/app_clock.h"
#include "core/clock/clock.h"

namespace travik::app::test {

class RunningClock final : public Clock {
 public:
  explicit RunningClock(const QDateTime& start) { set(start); }

  // From now on the clock reads `moment`, and runs on from there.
  void set(const QDateTime& moment) {
    std::lock_guard lock(mutex_);
    set_to_ms_ = moment.toMSecsSinceEpoch();
    since_set_.start();
  }
  QDateTime now() const {
    std::lock_guard lock(mutex_);
    return QDateTime::fromMSecsSinceEpoch(set_to_ms_ + since_set_.elapsed(), QTimeZone::utc());
  }
  CivilDateTime utc_now() const override { return from_unix_millis(now().toMSecsSinceEpoch()); }
  // Reads this clock; it must outlive the copies.
  AppClock app_clock() const {
    return AppClock([this] { return now(); });
  }

 private:
  mutable std::mutex mutex_;
  qint64 set_to_ms_ = 0;
  QElapsedTimer since_set_;
};

}  // namespace travik::app::test
