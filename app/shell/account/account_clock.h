// The account screens' clock: a continuous clock for time-outs and
// short-lived texts (it keeps counting while the computer sleeps, so a
// time-out due during a suspend fires at wake-up), and the application's
// wall clock for the backup prompt's history. Tests give a fake.
#pragma once

#include <QDateTime>
#include <ctime>
#include <utility>

#include "app/clock/app_clock.h"

namespace travik::app {

class AccountClock {
 public:
  virtual ~AccountClock() = default;
  virtual qint64 continuous_ms() const = 0;
  virtual double wall_seconds() const = 0;
};

// The system's continuous clock beside the application's wall clock.
class SystemAccountClock : public AccountClock {
 public:
  explicit SystemAccountClock(AppClock wall) : wall_(std::move(wall)) {}

  qint64 continuous_ms() const override {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<qint64>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
  }
  double wall_seconds() const override { return wall_.now_utc().toMSecsSinceEpoch() / 1000.0; }

 private:
  AppClock wall_;
};

}  // namespace travik::app
