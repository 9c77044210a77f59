/*
 * Keeps a single-shot timer going that reads the date at each timeout, signals when it differs
 * from the remembered day, and arms itself again. The comparison decides, not the timeout, so an
 * hourly look passes silently and a jump over several days gives one signal.
 */
#include "app/shell/local_day_timer.h"

#include <QTimeZone>
#include <algorithm>

namespace travik::app {

namespace {

constexpr qint64 kLongestWaitMs = 60 * 60 * 1000;
constexpr qint64 kPastMidnightMs = 1000;

}  // namespace

LocalDayTimer::LocalDayTimer(AppClock clock, QObject* parent) : QObject(parent), clock_(std::move(clock)) {
  day_ = now().date();
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &LocalDayTimer::look);
  arm();
}

qint64 LocalDayTimer::wait_from(const QDateTime& now) {
  const QDateTime midnight(now.date().addDays(1), QTime(0, 0), now.timeZone());
  // At 23:30 the wait is 1801 s; at 20:00 the four hours are cut to one.
  return std::clamp(now.msecsTo(midnight) + kPastMidnightMs, qint64(0), kLongestWaitMs);
}

void LocalDayTimer::arm() { timer_.start(std::chrono::milliseconds(wait_from(now()))); }

void LocalDayTimer::look() {
  const QDate today = now().date();
  if (today != day_) {
    day_ = today;
    emit dayChanged();
  }
  arm();
}

}  // namespace travik::app
