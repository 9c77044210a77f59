/*
 * Checks the one-time move of widget values from separate keys in the shared settings into a
 * single snapshot file. The old keys go away only once the snapshot is written. A flag in the
 * application's own settings records that the move was tried, whether or not it worked, and stops
 * later calls.
 */
#include "widgets/shared/legacy_migration.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include "tests/support/scoped_data_home.h"
#include "widgets/shared/shared_container.h"
#include "widgets/shared/shared_defaults.h"
#include "widgets/shared/widget_snapshot.h"

namespace travik::widgets {
namespace {

const QStringList kLegacy = {
    "widgetDueCount", "widgetStreak", "widgetGems", "widgetLastReviewDate", "widgetMotivationalMessage",
    "widgetUpdatedAt"};

class LegacyMigrationTest : public ::testing::Test {
 protected:
  // The settings object is destroyed on return, which writes the keys out before the migration
  // looks for them.
  void put_legacy(const QVariantMap& values) {
    QSettings suite(*shared_defaults_file(), QSettings::IniFormat);
    for (auto it = values.begin(); it != values.end(); ++it) suite.setValue(it.key(), it.value());
  }
  int legacy_left() {
    QSettings suite(*shared_defaults_file(), QSettings::IniFormat);
    return int(std::count_if(kLegacy.begin(), kLegacy.end(), [&](const QString& k) { return suite.contains(k); }));
  }

  // Declaration order matters: the data home is in place first, and the directory must exist
  // before the settings path is built from it. Destruction runs in reverse, so the settings are
  // written before their directory is removed.
  testing::ScopedDataHome home;
  QTemporaryDir app_dir;
  QSettings app{app_dir.filePath("settings.ini"), QSettings::IniFormat};
};

TEST_F(LegacyMigrationTest, OnlyAMessageStillMigrates) {
  put_legacy({{"widgetMotivationalMessage", "Keep going"}, {"other", 1}});
  migrate_legacy_defaults_if_needed(app);
  const auto snapshot = read_snapshot();
  ASSERT_TRUE(snapshot);
  // Figures without a key become 0, and a missing review day stays absent.
  EXPECT_EQ(*snapshot, (WidgetSnapshot{0, 0, 0, std::nullopt, "Keep going", ""}));
  EXPECT_EQ(legacy_left(), 0);
  // Keys outside the legacy set are left alone.
  EXPECT_TRUE(read_shared_value("other"));
  EXPECT_TRUE(app.value(kMigratedFlag).toBool());
}

TEST_F(LegacyMigrationTest, AllKeysCarryOver) {
  put_legacy({{"widgetDueCount", 5},
              {"widgetStreak", 3},
              {"widgetGems", 120},
              {"widgetLastReviewDate", "2025-03-04"},
              {"widgetMotivationalMessage", "a/b"},
              {"widgetUpdatedAt", "2025-03-04T18:22:10.123Z"}});
  migrate_legacy_defaults_if_needed(app);
  // No legacy key holds a longest streak, so the final 3 is taken from the current streak.
  EXPECT_EQ(read_snapshot(), (WidgetSnapshot{5, 3, 120, QString("2025-03-04"), "a/b", "2025-03-04T18:22:10.123Z", 3}));
  EXPECT_EQ(legacy_left(), 0);
}

TEST_F(LegacyMigrationTest, FailedWriteKeepsTheKeysAndIsNotRetried) {
  put_legacy({{"widgetStreak", 4}});
  // A directory with a child inside now has the snapshot's file name, so the write cannot replace
  // it and fails.
  ASSERT_TRUE(QDir().mkpath(*shared_container_dir() + "/widget-snapshot.json/x"));
  migrate_legacy_defaults_if_needed(app);
  EXPECT_EQ(legacy_left(), 1);
  EXPECT_TRUE(app.value(kMigratedFlag).toBool());
  // The way is clear now, but the flag says the migration ran.
  ASSERT_TRUE(QDir(*shared_container_dir() + "/widget-snapshot.json").removeRecursively());
  migrate_legacy_defaults_if_needed(app);
  EXPECT_FALSE(read_snapshot());
  EXPECT_EQ(legacy_left(), 1);
}

TEST_F(LegacyMigrationTest, NothingToMoveOnlySetsTheFlag) {
  migrate_legacy_defaults_if_needed(app);
  EXPECT_TRUE(app.value(kMigratedFlag).toBool());
  // Without legacy keys no snapshot full of zeros is written.
  EXPECT_FALSE(QFile::exists(home.container() + "/widget-snapshot.json"));
}

}  // namespace
}  // namespace travik::widgets
