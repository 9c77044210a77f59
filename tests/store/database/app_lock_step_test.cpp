/*
 * Takes one database file through three opens to show that the app lock reads as unset after an
 * upgrade and survives a reopen. The first open stops before step 41, the second applies the rest,
 * reads the unset state and writes twice, and the third reads the state back.
 */
#include <gtest/gtest.h>

#include "core/clock/wall_clock.h"
#include "core/store/repos/app_lock_repo.h"
#include "tests/store/database/staged_migrations.h"
#include "tests/support/temp_dir.h"

namespace travik::store::testing {
namespace {

// A database from before the app lock's table reads as no PIN, and keeps
// what is written afterwards.
TEST(AppLockStep, AnOlderDatabaseReadsAsNoLockThenKeepsTheState) {
  travik::testing::TempDir dir;
  const std::string path = dir.file("travik.db");
  {
    auto db = Database::open_with(path, migrations_before(41), system_clock()->utc_now());
    ASSERT_TRUE(db.has_value()) << db.error().display();
  }
  {
    auto db = Database::open(path, system_clock()->utc_now());
    ASSERT_TRUE(db.has_value()) << db.error().display();
    auto stored = AppLockRepo(db->connection()).read();
    ASSERT_TRUE(stored.has_value()) << stored.error().display();
    EXPECT_FALSE(stored->configured);
    EXPECT_EQ(stored->failed_attempts, 0);
    EXPECT_EQ(stored->lockout_remaining_ms, 0);
    ASSERT_TRUE(AppLockRepo(db->connection()).write({true, 6, 17'250}).has_value());
    // The second write has to replace the first: the next open expects 7 attempts and 60000 ms,
    // not 6 and 17250.
    ASSERT_TRUE(AppLockRepo(db->connection()).write({true, 7, 60'000}).has_value());
  }
  auto db = Database::open(path, system_clock()->utc_now());
  ASSERT_TRUE(db.has_value());
  auto stored = AppLockRepo(db->connection()).read();
  ASSERT_TRUE(stored.has_value());
  EXPECT_TRUE(stored->configured);
  EXPECT_EQ(stored->failed_attempts, 7);
  EXPECT_EQ(stored->lockout_remaining_ms, 60'000);
}

}  // namespace
}  // namespace travik::store::testing
