#include "app/clock/local_day_timer.h"

namespace travik::app {

LocalDayTimer::LocalDayTimer(AppClock clock, QObject* parent)
    : QObject(parent), clock_(std::move(clock)), day_(clock_.today_local()) {
  // Second precision is plenty, and lets the system group the wake-ups.
  timer_.setTimerType(Qt::VeryCoarseTimer);
  connect(&timer_, &QTimer::timeout, this, &LocalDayTimer::look);
  timer_.start(kLookEvery);
}

void LocalDayTimer::look() {
  const QDate today = clock_.today_local();
  if (today == day_) return;
  day_ = today;
  emit dayChanged();
}

}  // namespace travik::app
