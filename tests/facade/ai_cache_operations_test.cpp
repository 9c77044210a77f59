// The response cache as the application reaches it, and request routing
// in front of it.
#include <gtest/gtest.h>

#include <variant>

#include "tests/support/facade_fixture.h"

namespace travik::facade {
namespace {

// Drives the response cache and the router through the facade, awaiting each call, then reads the
// ai_cache row with SQL to see what the call left behind. The helpers fill in arguments that most
// tests do not care about: a store uses the model "m", and a route uses a hash with no entry, so
// that the feature decides the outcome. A routed request tries its hash in the cache first and
// turns to the feature name only on a miss.
class AiCacheOperationsTest : public travik::testing::FacadeTest {
 protected:
  // ASSERT_TRUE leaves only this helper: after a failed store the test is marked failed, but its
  // caller carries on.
  void store(const std::string& hash, const std::string& response, std::optional<std::string> finish = "stop",
             uint32_t in = 10, uint32_t out = 20) {
    ASSERT_TRUE(db_->cache_store(hash, "m", response, std::move(finish), in, out).await().has_value());
  }
  FfiResult<FfiRoutingDecision> route(const std::string& feature, const std::string& hash = "absent") {
    return db_->route_ai_request(feature, 123456, true, hash).await();
  }
};

TEST_F(AiCacheOperationsTest, ACachedAnswerIsUsedWhateverTheFeatureAndCountsAHit) {
  store("h1", "answer");
  // The same kind of unknown name is refused on a miss, so success here shows that the cache is
  // consulted before the feature is checked.
  auto decision = route("not a feature", "h1");
  ASSERT_TRUE(decision.has_value()) << decision.error().message();
  EXPECT_EQ(*decision, FfiRoutingDecision(FfiUseCache{"h1"}));
  EXPECT_EQ(count("SELECT hit_count FROM ai_cache WHERE hash = 'h1'"), 1);
}

TEST_F(AiCacheOperationsTest, AMissDispatchesToTheRoutersCloudModel) {
  auto explain = route("explain");
  ASSERT_TRUE(explain.has_value());
  EXPECT_EQ(*explain, FfiRoutingDecision(FfiDispatchCloud{"openai", "gpt-4o-mini", 4096}));
  for (const char* feature : {"chat", "card_generation"}) {
    SCOPED_TRACE(feature);
    auto decision = route(feature);
    ASSERT_TRUE(decision.has_value());
    const auto* cloud = std::get_if<FfiDispatchCloud>(&*decision);
    // get_if gives null when the decision holds another alternative, so this must stop the test
    // before the pointer is read.
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->provider, "anthropic");
    EXPECT_EQ(cloud->token_cap, 16384u);
  }
  // Feature names are case-sensitive: "chat" is routed, "Chat" is an error.
  auto unknown = route("Chat");
  ASSERT_FALSE(unknown.has_value());
  EXPECT_EQ(unknown.error(), FfiError::invalid_input("Unknown AI feature: Chat"));
}

TEST_F(AiCacheOperationsTest, LookupsReturnTheAnswerAndCountEveryHit) {
  auto miss = db_->cache_lookup("h1").await();
  ASSERT_TRUE(miss.has_value());
  EXPECT_FALSE(miss->has_value());

  store("h1", "answer", std::nullopt);
  EXPECT_EQ(text("SELECT finish_reason FROM ai_cache"), "<null>");
  for (int i = 0; i < 2; ++i) {
    auto hit = db_->cache_lookup("h1").await();
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(*hit, std::optional<std::string>("answer"));
  }
  EXPECT_EQ(count("SELECT hit_count FROM ai_cache"), 2);
}

TEST_F(AiCacheOperationsTest, StoringAgainReplacesTheAnswerAndItsTokenCounts) {
  store("h1", "old", "stop", 10, 20);
  ASSERT_TRUE(db_->cache_lookup("h1").await().has_value());
  // Backdating the hit makes the refresh visible even if the lookup and the second store fall
  // within the same second.
  exec("UPDATE ai_cache SET last_hit_at = '2000-01-01 00:00:00'");
  store("h1", "new", "length", 7, 3);
  EXPECT_EQ(text("SELECT response || '|' || finish_reason FROM ai_cache"), "new|length");
  // Packs both counts into one number: 7 * 1000 + 3 = 7003, while swapped counts would give 3007.
  EXPECT_EQ(count("SELECT input_tokens * 1000 + output_tokens FROM ai_cache"), 7003);
  // The one hit from before the second store survives, so replacing an answer neither resets nor
  // raises the counter.
  EXPECT_EQ(count("SELECT hit_count FROM ai_cache"), 1);
  EXPECT_NE(text("SELECT last_hit_at FROM ai_cache"), "2000-01-01 00:00:00");
}

TEST_F(AiCacheOperationsTest, TheCacheKeepsAThousandEntriesDroppingTheLeastRecentlyUsed) {
  // 1000 entries; "k0000" and "k0001" share the oldest second.
  exec(
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999) "
      "INSERT INTO ai_cache (hash, model, response, input_tokens, output_tokens, last_hit_at) "
      "SELECT printf('k%04d', i), 'm', 'r', 0, 0, CASE WHEN i < 2 THEN '2001-01-01 00:00:00' "
      "ELSE '2002-01-01 00:00:00' END FROM n");
  // The 1001st entry pushes out exactly one row. Two rows tie for the oldest time, and "k0000",
  // the lower hash and the earlier insert, has to be the one that goes.
  store("fresh", "r");
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_cache"), 1000);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_cache WHERE hash = 'k0000'"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_cache WHERE hash IN ('k0001', 'fresh')"), 2);
}

}  // namespace
}  // namespace travik::facade
