// Tells when the local day changes while Travik runs: at local midnight,
// after a suspend, and after the clock was set past a midnight (either
// way). It compares the wall clock's date every few seconds. A timer aimed
// at the next midnight is not enough: its wait runs on the monotonic
// clock, which stands still while the computer sleeps and ignores a clock
// that is set, so after either it lands wherever its old wait ends.
#pragma once

#include <QDate>
#include <QObject>
#include <QTimer>
#include <chrono>

#include "app/clock/app_clock.h"

namespace travik::app {

class LocalDayTimer : public QObject {
  Q_OBJECT

 public:
  // How often the date is compared: how late a new day may be noticed.
  static constexpr std::chrono::seconds kLookEvery{2};

  explicit LocalDayTimer(AppClock clock, QObject* parent = nullptr);

 signals:
  void dayChanged();

 private:
  void look();

  AppClock clock_;
  QDate day_;
  QTimer timer_;
};

}  // namespace travik::app
