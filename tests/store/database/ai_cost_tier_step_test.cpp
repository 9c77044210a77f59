/*
 * Checks what opening a database staged just before step 27 does to rows already in
 * ai_cost_events. One event goes in under the older schema, the file is closed and reopened with
 * the full list of steps, and the event is read back as one joined string.
 */
#include <gtest/gtest.h>

#include "core/clock/wall_clock.h"
#include "tests/store/database/staged_migrations.h"
#include "tests/support/temp_dir.h"

namespace travik::store::testing {
namespace {

TEST(AiCostTierStep, EventsRecordedBeforeItKeepTheirValuesAndGetAnEmptyTier) {
  travik::testing::TempDir dir;
  const std::string path = dir.file("travik.db");
  {
    auto db = Database::open_with(path, migrations_before(27), system_clock()->utc_now());
    ASSERT_TRUE(db.has_value()) << db.error().display();
    ASSERT_TRUE(db->connection()
                    .execute_batch("INSERT INTO ai_cost_events (id, install_id, occurred_at, provider, model, route, "
                                   "input_tokens, output_tokens, est_usd_cents, cache_hit) VALUES "
                                   "('e1', 'i', '2026-05-01 10:00:00', 'gateway', 'm', 'chat', 12, 30, 4, 1)")
                    .has_value());
  }
  auto db = Database::open(path, system_clock()->utc_now());
  ASSERT_TRUE(db.has_value()) << db.error().display();
  // In SQL one NULL operand makes a whole || chain NULL, so the expected text ending in a bare bar
  // also shows that the tier is not NULL.
  auto st = db->connection().prepare(
      "SELECT id || '|' || occurred_at || '|' || input_tokens || '|' || cache_hit || '|' || flushed || '|' || "
      "tier_at_time FROM ai_cost_events");
  ASSERT_TRUE(st.has_value());
  EXPECT_EQ(st->scalar_optional_text().value_or(std::nullopt), "e1|2026-05-01 10:00:00|12|1|0|");
}

}  // namespace
}  // namespace travik::store::testing
