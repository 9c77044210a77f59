#include "app/clock/local_day_timer.h"

#include <gtest/gtest.h>

#include <QTest>

#include "tests/app/clock/running_clock.h"
#include "tests/app/shell/qt_application.h"
#include "tests/support/time_zone.h"

namespace travik::app {
namespace {

QDateTime berlin(int day, int hour, int minute, int second = 0) {
  return QDateTime(QDate(2026, 2, day), QTime(hour, minute, second), Qt::LocalTime);
}

// The new day is reported within a few seconds however the clock got
// there: running past midnight, jumping past it after a long sleep, or set
// back to the day before.
TEST(LocalDayTimer, ReportsTheNewDayWhicheverWayTheClockCrossedMidnight) {
  testing::ScopedTimeZone zone("Europe/Berlin");
  test::ensure_qt_application();
  struct Case {
    const char* name;
    QDateTime started;
    QDateTime then;  // set once the timer runs
  };
  const Case cases[] = {
      {"running past midnight", berlin(10, 23, 59, 58), berlin(10, 23, 59, 58)},
      {"eight hours later, after a sleep", berlin(10, 16, 30), berlin(11, 0, 30)},
      {"set back three hours", berlin(11, 1, 0), berlin(10, 22, 0)},
  };
  for (const Case& c : cases) {
    test::RunningClock time(c.started);
    LocalDayTimer timer(time.app_clock());
    int changes = 0;
    QObject::connect(&timer, &LocalDayTimer::dayChanged, [&changes] { ++changes; });
    time.set(c.then);
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes == 1; }, 10'000)) << c.name;
  }
}

}  // namespace
}  // namespace travik::app
