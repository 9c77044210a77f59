/*
 * Checks how MigrationStateRepo stores the progress of one account's encryption migration.
 * update_status() has to come first, since it creates the row that mark_step() requires; load()
 * and record_error() succeed without one and add none. Status, step times and error text are
 * separate: marking steps leaves the status alone, while a new status clears the error.
 */
#include <gtest/gtest.h>

#include "core/clock/wall_clock.h"
#include "core/sync/migration_state_repo.h"
#include "tests/sync/sync_fixture.h"

namespace travik::sync {
namespace {

class MigrationStateRepoTest : public testing::SyncTest {
 protected:
  // A new object for each call, so the tests see what the database holds and not state kept in a
  // repo.
  MigrationStateRepo repo() const { return MigrationStateRepo(conn()); }
};

TEST_F(MigrationStateRepoTest, AnUnknownAccountReadsAsNotStartedWithoutARow) {
  auto state = repo().load("u1");
  ASSERT_TRUE(state.has_value());
  EXPECT_EQ(state->status, "not_started");
  EXPECT_EQ(state->user_id, "u1");
  EXPECT_FALSE(state->started_at || state->completed_at || state->error_message);
  EXPECT_EQ(count("SELECT COUNT(*) FROM encryption_migration_state"), 0);
  // Recording an error for an unknown account succeeds but stores nothing.
  EXPECT_TRUE(repo().record_error("u1", "boom").has_value());
  EXPECT_EQ(count("SELECT COUNT(*) FROM encryption_migration_state"), 0);
}

TEST_F(MigrationStateRepoTest, StatusUpdatesKeepTheFirstStartAndClearTheError) {
  ASSERT_TRUE(repo().update_status("u1", "encrypting", system_clock()->unix_now_seconds()).has_value());
  const int64_t first = repo().load("u1")->started_at.value();
  EXPECT_GE(first, system_clock()->unix_now_seconds() - 5);
  // Both updates could fall within the same second, which would hide an overwritten start. A value
  // of 100 makes any rewrite visible.
  exec("UPDATE encryption_migration_state SET started_at = 100");
  ASSERT_TRUE(repo().record_error("u1", "upload failed").has_value());
  EXPECT_EQ(repo().load("u1")->error_message, "upload failed");
  ASSERT_TRUE(repo().update_status("u1", "uploaded", system_clock()->unix_now_seconds()).has_value());
  auto state = repo().load("u1").value();
  EXPECT_EQ(state.status, "uploaded");
  EXPECT_EQ(state.started_at, 100);
  EXPECT_FALSE(state.error_message.has_value());
}

TEST_F(MigrationStateRepoTest, StepsNeedAKnownNameAndARow) {
  // The step name is valid, so only the absent row can cause this refusal.
  auto no_row = repo().mark_step("u1", "encrypted", system_clock()->unix_now_seconds());
  ASSERT_FALSE(no_row.has_value());
  EXPECT_EQ(no_row.error(), TravikError::invalid_input("no encryption_migration_state row for user_id 'u1'"));

  ASSERT_TRUE(repo().update_status("u1", "encrypting", system_clock()->unix_now_seconds()).has_value());
  // Names must match exactly: wrong case, a shortened form, an empty name and the column name are
  // all refused.
  for (const char* bad : {"Encrypted", "complete", "", "encrypted_at"}) {
    auto refused = repo().mark_step("u1", bad, system_clock()->unix_now_seconds());
    ASSERT_FALSE(refused.has_value()) << bad;
    EXPECT_EQ(refused.error(), TravikError::invalid_input(std::string("unknown migration step '") + bad + "'"));
  }
  for (const char* step : {"encrypted", "uploaded", "nulled", "media_migrated", "completed"})
    EXPECT_TRUE(repo().mark_step("u1", step, system_clock()->unix_now_seconds()).has_value()) << step;
  auto state = repo().load("u1").value();
  EXPECT_TRUE(state.encrypted_at && state.uploaded_at && state.nulled_at && state.media_migrated_at &&
              state.completed_at);
  // Even the "completed" step does not advance the status.
  EXPECT_EQ(state.status, "encrypting");
}

}  // namespace
}  // namespace travik::sync
