#include "app/shell/local_day_timer.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimeZone>

#include "tests/app/shell/qt_application.h"

namespace travik::app {
namespace {

// The next look at the date: a second past the coming local midnight, but
// never more than an hour away; a day of 23 hours ends an hour early.
TEST(LocalDayTimer, LooksJustPastTheNextMidnightAndAtLeastHourly) {
  const QTimeZone berlin("Europe/Berlin");
  struct Case {
    QDateTime now;
    qint64 wait_ms;
  };
  const Case cases[] = {
      {QDateTime(QDate(2026, 2, 10), QTime(23, 59, 30), berlin), 31'000},
      {QDateTime(QDate(2026, 2, 10), QTime(23, 0, 0), berlin), 3'600'000},  // 1 h 1 s away: capped
      {QDateTime(QDate(2026, 2, 11), QTime(0, 0, 0), berlin), 3'600'000},
      {QDateTime(QDate(2026, 3, 28), QTime(23, 59, 59, 500), berlin), 1'500},
  };
  for (const Case& c : cases) EXPECT_EQ(LocalDayTimer::wait_from(c.now), c.wait_ms) << c.now.toString().toStdString();
}

// The look after midnight reports the new day.
TEST(LocalDayTimer, TheFirstLookOnANewDayReportsIt) {
  test::ensure_qt_application();
  QDateTime now(QDate(2026, 2, 10), QTime(23, 59, 59, 900), Qt::LocalTime);
  LocalDayTimer timer(AppClock([&now] { return now; }));
  int changes = 0;
  QObject::connect(&timer, &LocalDayTimer::dayChanged, [&changes] { ++changes; });
  now = now.addSecs(2);  // past midnight before the first look, 1.1 s on
  ASSERT_TRUE(QTest::qWaitFor([&] { return changes == 1; }, 5000));
}

}  // namespace
}  // namespace travik::app
