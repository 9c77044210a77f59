/*
 * Writes review figures through WidgetSnapshotWriter and reads them back with
 * widgets::read_snapshot. Recorder supplies a fixed clock and callbacks that only record, so the
 * stored snapshot, the message request, the logged errors and the refresh signal can each be
 * checked. A refresh is expected after a successful write and not after a failed one.
 */
#include "app/system/widget_snapshot_writer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTimeZone>

#include "tests/support/scoped_data_home.h"
#include "widgets/shared/shared_container.h"
#include "widgets/shared/widget_snapshot.h"

namespace travik::system {
namespace {

struct Recorder {
  std::vector<std::pair<QString, QString>> errors;
  std::vector<std::pair<std::optional<QString>, int64_t>> asked;
  int refreshes = 0;

  // The callbacks hold a pointer to this Recorder, so it must outlive the writers it makes.
  // Records add up across those writers.
  WidgetSnapshotWriter writer(QDateTime now) {
    return WidgetSnapshotWriter({
        .clock = app::AppClock::fixed(now),
        .message =
            [this](const std::optional<QString>& day, int64_t streak) {
              asked.emplace_back(day, streak);
              return QStringLiteral("Keep it up/on");
            },
        .log_error = [this](const QString& m, const QString& c) { errors.emplace_back(m, c); },
        .refresh = [this] { ++refreshes; },
    });
  }
};

const QDateTime kMoment(QDate(2025, 3, 4), QTime(18, 22, 10, 123), QTimeZone::utc());

TEST(WidgetSnapshotWriterTest, TimestampIsUtcWithMilliseconds) {
  EXPECT_EQ(snapshot_timestamp(kMoment), "2025-03-04T18:22:10.123Z");
  // 20:22:10 at 7200 seconds ahead of UTC is 18:22:10 UTC, and 5 milliseconds are padded to "005".
  EXPECT_EQ(snapshot_timestamp(QDateTime(QDate(2025, 3, 4), QTime(20, 22, 10, 5), QTimeZone(7200))),
            "2025-03-04T18:22:10.005Z");
}

TEST(WidgetSnapshotWriterTest, WritesTheSnapshotThenSignals) {
  testing::ScopedDataHome home;
  Recorder r;
  r.writer(kMoment).write(5, 3, 9, 120, QDate(2025, 3, 4));
  // The third argument of write, 9, ends up in the snapshot's last field, while the fourth, 120,
  // comes third.
  EXPECT_EQ(widgets::read_snapshot(), (widgets::WidgetSnapshot{5, 3, 120, QString("2025-03-04"), "Keep it up/on",
                                                               "2025-03-04T18:22:10.123Z", 9}));
  ASSERT_EQ(r.asked.size(), 1u);
  EXPECT_EQ(r.asked[0].first, QString("2025-03-04"));
  EXPECT_EQ(r.refreshes, 1);
  EXPECT_TRUE(r.errors.empty());

  // Without a review day, both the stored snapshot and the message request must carry an absent
  // day.
  r.writer(kMoment).write(0, 0, 0, 0, std::nullopt);
  const auto none = widgets::read_snapshot();
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->last_review_date);
  EXPECT_EQ(r.asked.back().first, std::nullopt);
}

TEST(WidgetSnapshotWriterTest, AFailedWriteIsLoggedAndNobodyIsTold) {
  testing::ScopedDataHome home;
  // A non-empty directory takes the snapshot file's place, so the file cannot be written there.
  ASSERT_TRUE(QDir().mkpath(*widgets::shared_container_dir() + "/widget-snapshot.json/x"));
  Recorder r;
  r.writer(kMoment).write(1, 2, 2, 3, std::nullopt);
  EXPECT_EQ(r.refreshes, 0);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_TRUE(r.errors[0].first.startsWith(QString::fromUtf8("WidgetSnapshotWriter: write failed — ")));
  // Some reason must follow the dash, not just the fixed text.
  EXPECT_GT(r.errors[0].first.size(), QString::fromUtf8("WidgetSnapshotWriter: write failed — ").size());
  EXPECT_EQ(r.errors[0].second, "WidgetSnapshotWriter::write");
}

}  // namespace
}  // namespace travik::system
