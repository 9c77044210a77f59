// A database opened with its own clock: the operations stamp, count and
// choose their days by that clock, read at each call, never by the system's.
// The clock is set years away from any real run, so an operation that read
// the system clock instead would be seen at once.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/facade/travik_database.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/temp_dir.h"
#include "tests/support/time_zone.h"

namespace travik::facade {
namespace {

// 2031-05-17T20:00:00Z is 1936814400 s after the epoch: 61 years with 15 leap
// days (22280 days), 136 days into 2031 (31 + 28 + 31 + 30 + 16), 22416 days
// of 86400 s, and 20 h. In a zone 5 h 30 min east of Greenwich it is already
// 2031-05-18, 01:30.
const CivilDateTime kEvening{{2031, 5, 17}, 20, 0, 0, 456'000'000};
constexpr int64_t kEveningUnix = 1936814400;
const CivilDateTime kNextMorning{{2031, 5, 18}, 8, 15, 0, 0};

class DatabaseClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = TravikDatabase::open(dir_.file("travik.db"), dir_.file("media"), clock_);
    ASSERT_TRUE(opened.has_value()) << opened.error().display();
    db_ = *opened;
  }

  std::string text(const std::string& sql) {
    auto value = db_->with_store([&](store::Connection conn) -> FfiResult<std::string> {
      auto st = conn.prepare(sql);
      if (!st) return ffi_fail(FfiError::from(st.error()));
      auto row = st->scalar_optional_text();
      if (!row) return ffi_fail(FfiError::from(row.error()));
      return row->value_or("<null>");
    });
    EXPECT_TRUE(value.has_value()) << sql;
    return value.value_or("<error>");
  }

  testing::TempDir dir_;
  std::shared_ptr<testing::FixedClock> clock_ = std::make_shared<testing::FixedClock>(kEvening);
  std::shared_ptr<TravikDatabase> db_;
};

TEST_F(DatabaseClockTest, WritesAreStampedWithTheClockAtTheirCall) {
  auto deck = db_->create_deck("local", "Clocked", "");
  ASSERT_TRUE(deck.has_value()) << deck.error().display();
  EXPECT_EQ(text("SELECT created_at || ' ' || updated_at FROM decks"),
            "2031-05-17T20:00:00.456Z 2031-05-17T20:00:00.456Z");

  clock_->set(kNextMorning);
  ASSERT_TRUE(db_->update_deck(deck->id, "Clocked again", "").has_value());
  EXPECT_EQ(text("SELECT created_at || ' ' || updated_at FROM decks"),
            "2031-05-17T20:00:00.456Z 2031-05-18T08:15:00.000Z");
}

TEST_F(DatabaseClockTest, LocalDaysAndTimesAreTheClocksInTheProcessZone) {
  testing::ScopedTimeZone east("LOC-05:30");

  auto dashboard = db_->get_dashboard_data("local");
  ASSERT_TRUE(dashboard.has_value()) << dashboard.error().display();
  ASSERT_FALSE(dashboard->heatmap.empty());
  EXPECT_EQ(dashboard->heatmap.back().date, "2031-05-18");

  ASSERT_TRUE(db_->dismiss_streak_alert("local").has_value());
  EXPECT_EQ(text("SELECT streak_alert_dismissed_at FROM user_stats"), "2031-05-18T01:30:00");
}

TEST_F(DatabaseClockTest, SecondsSinceTheEpochAreTheClocks) {
  ASSERT_TRUE(db_->update_encryption_migration_status("local", "encrypting").has_value());
  auto state = db_->load_encryption_migration_state("local");
  ASSERT_TRUE(state.has_value()) << state.error().display();
  EXPECT_EQ(state->started_at, kEveningUnix);
}

}  // namespace
}  // namespace travik::facade
