#include "app/clock/app_clock.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include "tests/support/time_zone.h"

namespace travik::app {
namespace {

// One reading, two calendars: 2026-03-01T03:30Z is still the last evening
// of February in New York (UTC-5) and already morning in Tokyo (UTC+9),
// whatever zone the source wrote the instant in.
TEST(AppClock, ReadsOneInstantAsLocalAndUtc) {
  const QDateTime instant(QDate(2026, 3, 1), QTime(3, 30), QTimeZone::utc());
  struct Case {
    const char* zone;
    QDateTime written;  // the same instant as the source gives it
    QDate local_day;
    QTime local_time;
  };
  const Case cases[] = {
      {"America/New_York", instant, QDate(2026, 2, 28), QTime(22, 30)},
      {"America/New_York", instant.toTimeZone(QTimeZone("Asia/Tokyo")), QDate(2026, 2, 28), QTime(22, 30)},
      {"Asia/Tokyo", instant, QDate(2026, 3, 1), QTime(12, 30)},
      {"Asia/Tokyo", instant.toTimeZone(QTimeZone(-5 * 3600)), QDate(2026, 3, 1), QTime(12, 30)},
      {"UTC", instant, QDate(2026, 3, 1), QTime(3, 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.written.toString(Qt::ISODate).toStdString());
    const testing::ScopedTimeZone zone(c.zone);
    const AppClock clock = AppClock::fixed(c.written);
    EXPECT_EQ(clock.now_utc(), instant);
    EXPECT_EQ(clock.now_utc().timeSpec(), Qt::UTC);
    EXPECT_EQ(clock.now_utc().time(), QTime(3, 30));
    EXPECT_EQ(clock.now_local().timeSpec(), Qt::LocalTime);
    EXPECT_EQ(clock.now_local().date(), c.local_day);
    EXPECT_EQ(clock.now_local().time(), c.local_time);
    EXPECT_EQ(clock.today_local(), c.local_day);
    EXPECT_EQ(clock.unix_seconds(), 1772335800);  // worked out by hand from 2026-03-01T03:30Z
  }
}

// A moving source is read again at each call; copies share it.
TEST(AppClock, AMovingSourceIsReadAtEachCall) {
  QDateTime now(QDate(2026, 1, 31), QTime(23, 59, 59), QTimeZone::utc());
  const AppClock clock([&now] { return now; });
  const AppClock copy = clock;
  const testing::ScopedTimeZone zone("UTC");
  EXPECT_EQ(copy.today_local(), QDate(2026, 1, 31));
  now = now.addSecs(1);
  EXPECT_EQ(copy.today_local(), QDate(2026, 2, 1));
  EXPECT_EQ(clock.unix_seconds() - QDateTime(QDate(2026, 2, 1), QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch(), 0);
}

// The system clock reads the computer's time, as UTC and as local time.
TEST(AppClock, TheSystemClockReadsTheComputersTime) {
  const AppClock clock = AppClock::system();
  const QDateTime before = QDateTime::currentDateTimeUtc();
  const QDateTime utc = clock.now_utc();
  const QDateTime local = clock.now_local();
  const QDateTime after = QDateTime::currentDateTimeUtc();
  EXPECT_LE(before, utc);
  EXPECT_LE(utc, local);  // compared as instants
  EXPECT_LE(local, after);
}

}  // namespace
}  // namespace travik::app
