/*
 * Checks the answer cache kept in the ai_cache table: replacing, missing and evicting entries.
 * Every call goes through a newly built repo on the fixture's connection, so what one call leaves
 * for the next is in the database. Tests set last_hit_at by SQL between calls, since entries
 * stored moments apart could not be told apart reliably by age.
 */
#include "core/ai/store/ai_cache_repo.h"

#include <gtest/gtest.h>

#include "core/clock/wall_clock.h"
#include "tests/ai/store/ai_store_fixture.h"

namespace travik::ai {
namespace {

using travik::testing::AiStoreTest;

class AiCacheRepoTest : public AiStoreTest {
 protected:
  // The default capacity is far above what a test stores, so eviction happens only where a small
  // one is passed.
  AiCacheRepo repo(int64_t capacity = 1000) const { return AiCacheRepo(conn(), capacity); }
};

TEST_F(AiCacheRepoTest, StoringAPresentKeyReplacesTheAnswerWithItsTokenCountsAndKeepsTheHits) {
  ASSERT_TRUE(repo().store_inner("k", {"first", "m1", "stop", 10, 20}, system_clock()->utc_now()).has_value());
  ASSERT_TRUE(repo().lookup_inner("k", system_clock()->utc_now()).has_value());  // one hit
  ASSERT_TRUE(repo().store_inner("k", {"second", "m2", std::nullopt, 99, 99}, system_clock()->utc_now()).has_value());

  auto found = repo().lookup_inner("k", system_clock()->utc_now());
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(*found, (CachedResponse{"second", "m2", std::nullopt, 99, 99}));
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_cache"), 1);
  // One hit came before the replacement and one after it; a store that reset the counter would
  // leave 1.
  EXPECT_EQ(count("SELECT hit_count FROM ai_cache"), 2);
}

TEST_F(AiCacheRepoTest, AMissIsAbsentAndWritesNothing) {
  ASSERT_TRUE(repo().store_inner("k", {"r", "m", "stop", 1, 1}, system_clock()->utc_now()).has_value());
  // An old time makes it visible if the miss touched the existing row.
  exec("UPDATE ai_cache SET last_hit_at = '2000-01-01 00:00:00'");
  auto missing = repo().lookup_inner("other", system_clock()->utc_now());
  // Two layers: the call succeeded, and the optional inside it is empty.
  ASSERT_TRUE(missing.has_value());
  EXPECT_FALSE(missing->has_value());
  EXPECT_EQ(text("SELECT last_hit_at FROM ai_cache"), "2000-01-01 00:00:00");
  EXPECT_EQ(count("SELECT hit_count FROM ai_cache"), 0);
}

TEST_F(AiCacheRepoTest, OverCapacityTheLeastRecentlyUsedGoesAndSmallestKeyBreaksTies) {
  // "c" is stored first, so breaking the later tie by age of insertion would evict "c" and not
  // "b".
  for (const char* key : {"c", "a", "b"})
    ASSERT_TRUE(repo(3).store_inner(key, {"r", "m", {}, 1, 1}, system_clock()->utc_now()).has_value());
  exec("UPDATE ai_cache SET last_hit_at = '2000-01-01 00:00:00' WHERE hash IN ('b', 'c')");
  exec("UPDATE ai_cache SET last_hit_at = '2000-01-02 00:00:00' WHERE hash = 'a'");

  ASSERT_TRUE(repo(3).store_inner("d", {"r", "m", {}, 1, 1}, system_clock()->utc_now()).has_value());
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_cache WHERE hash IN ('a', 'c', 'd')"), 3);  // b went

  // A hit moves "c" to now, so the next store evicts "a" instead.
  ASSERT_TRUE(repo(3).lookup_inner("c", system_clock()->utc_now()).has_value());
  // "a" now has the oldest time, 2000-01-02, because "c" was just moved to the present and "d" was
  // stored with the current time.
  ASSERT_TRUE(repo(3).store_inner("e", {"r", "m", {}, 1, 1}, system_clock()->utc_now()).has_value());
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_cache WHERE hash IN ('c', 'd', 'e')"), 3);
}

}  // namespace
}  // namespace travik::ai
