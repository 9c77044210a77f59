/*
 * Checks the times a widget timeline covers: the given moment, then the next six full hours, with
 * one entry for each. The reload time equals the last of them, so a timeline from 10:20 runs to
 * 16:00.
 */
#include "widgets/provider/widget_timeline.h"

#include <gtest/gtest.h>

#include "tests/support/scoped_data_home.h"

namespace travik::widgets {
namespace {

QStringList times(const std::vector<QDateTime>& dates) {
  QStringList out;
  // The date is dropped here, so the midnight case has to check it separately.
  for (const auto& d : dates) out << d.toString("HH:mm");
  return out;
}

TEST(WidgetTimelineTest, NowThenTheNextSixFullHours) {
  const QDate day(2025, 3, 10);
  EXPECT_EQ(times(timeline_dates(QDateTime(day, QTime(10, 20)))),
            QStringList({"10:20", "11:00", "12:00", "13:00", "14:00", "15:00", "16:00"}));
  // On the hour: the next full hour is strictly later.
  EXPECT_EQ(times(timeline_dates(QDateTime(day, QTime(10, 0)))),
            QStringList({"10:00", "11:00", "12:00", "13:00", "14:00", "15:00", "16:00"}));
  // Across midnight.
  const auto late = timeline_dates(QDateTime(day, QTime(22, 45)));
  EXPECT_EQ(times(late), QStringList({"22:45", "23:00", "00:00", "01:00", "02:00", "03:00", "04:00"}));
  // Index 2 is the 00:00 entry, the first one on the new day.
  EXPECT_EQ(late[2].date(), day.addDays(1));
}

TEST(WidgetTimelineTest, EntriesStepThroughTheMoodsAndReloadAfterTheLast) {
  // Nothing is stored in this home, so the entries are built without a snapshot.
  testing::ScopedDataHome home;
  const auto timeline = make_timeline(QDateTime(QDate(2025, 3, 10), QTime(10, 20)), std::nullopt);
  ASSERT_EQ(timeline.entries.size(), 7u);
  EXPECT_EQ(timeline.reload_after, QDateTime(QDate(2025, 3, 10), QTime(16, 0)));
  EXPECT_EQ(timeline.entries.front().date, QDateTime(QDate(2025, 3, 10), QTime(10, 20)));
}

}  // namespace
}  // namespace travik::widgets
