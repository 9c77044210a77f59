/*
 * Checks how AI cost events are recorded, summed per month and folded into daily rollups. The
 * event() helper fills a complete event, and each test varies only the fields it is about. Monthly
 * sums take an installation and a month and include flushed events, while rollups cover only
 * events not yet flushed. The rollup cycle is to read, then mark the source ids as flushed; until
 * that is done, the same events are returned again.
 */
#include <gtest/gtest.h>

#include "core/ai/store/ai_cost_repo.h"
#include "core/ai/store/ai_cost_rollup_service.h"
#include "tests/ai/store/ai_store_fixture.h"

namespace travik::ai {
namespace {

using travik::testing::AiStoreTest;

// The counts 100 and 40 and the 5 cents are fixed, so expected totals are multiples of them.
CostEvent event(std::string id, std::string occurred_at, std::string route = "chat", std::string install = "inst",
                int64_t cents = 5) {
  return CostEvent{std::move(id),
                   std::move(install),
                   std::move(occurred_at),
                   "gateway",
                   "model-x",
                   std::move(route),
                   100,
                   40,
                   cents,
                   "free",
                   false};
}

class AiCostTest : public AiStoreTest {
 protected:
  void record(const CostEvent& e) { ASSERT_TRUE(AiCostRepo(conn()).record_event(e).has_value()); }
};

TEST_F(AiCostTest, MonthSummaryCountsOnlyThatMonthAndInstallationAndEndsOnTheRealLastDay) {
  CostEvent hit = event("e1", "2026-02-01 00:00:00");
  hit.cache_hit = true;
  record(hit);
  // Negative cents are summed as they are, so they lower the total.
  record(event("e2", "2026-02-28 23:59:59", "explain", "inst", -2));
  record(event("e3", "2026-03-01 00:00:00"));
  // Together with e3 this lies one second outside the month, while e1 and e2 sit on its first and
  // last second.
  record(event("e4", "2026-01-31 23:59:59"));
  record(event("e5", "2026-02-10 10:00:00", "chat", "other"));
  ASSERT_TRUE(AiCostRepo(conn()).mark_flushed({"e2"}).has_value());  // flushed still counts

  auto summary = AiCostRepo(conn()).summarize_month("inst", "2026-02");
  ASSERT_TRUE(summary.has_value()) << summary.error().display();
  // Only e1 and e2 count: 2 x 100 and 2 x 40 tokens, 5 - 2 = 3 cents, 2 calls and 1 cache hit.
  EXPECT_EQ(*summary, (CostSummary{"inst", "2026-02-01", "2026-02-28", 200, 80, 3, 2, 1}));
}

TEST_F(AiCostTest, PeriodEndIsTheMonthsLastDay) {
  struct Case {
    const char* month;
    const char* end;
  };
  // 2028 is a leap year, but 2100 is not, as it divides by 100 and not by 400. No events exist
  // here, so the end date comes from the month alone.
  for (const Case& c : {Case{"2026-02", "2026-02-28"}, Case{"2028-02", "2028-02-29"}, Case{"2100-02", "2100-02-28"},
                        Case{"2026-04", "2026-04-30"}, Case{"2026-12", "2026-12-31"}}) {
    auto summary = AiCostRepo(conn()).summarize_month("nobody", c.month);
    ASSERT_TRUE(summary.has_value());
    EXPECT_EQ(summary->period_end, c.end) << c.month;
    EXPECT_EQ(summary->call_count, 0u);
  }
}

TEST_F(AiCostTest, SeptemberIsBoundedByTheByteAfterNine) {
  // The bound is the month with its last byte raised by one, and ':' follows '9' in ASCII. As
  // text, "2026-0:" sorts after every September time and before "2026-10". An empty month has no
  // last byte and stays empty.
  EXPECT_EQ(month_upper_bound("2026-09"), "2026-0:");
  EXPECT_EQ(month_upper_bound("2026-04"), "2026-05");
  EXPECT_EQ(month_upper_bound(""), "");
  record(event("sep", "2026-09-30 12:00:00"));
  record(event("oct", "2026-10-01 00:00:00"));
  auto summary = AiCostRepo(conn()).summarize_month("inst", "2026-09");
  ASSERT_TRUE(summary.has_value());
  EXPECT_EQ(summary->call_count, 1u);
}

TEST_F(AiCostTest, RollupsFoldByDayRouteAndInstallationInKeyOrder) {
  // Provider and model are not part of the rollup key, so this event must still fold into the same
  // row as "a".
  CostEvent other_model = event("b", "2026-05-02 10:00:00");
  other_model.provider = "ollama";
  other_model.model = "llama";
  record(event("a", "2026-05-02 09:00:00"));
  record(other_model);
  record(event("c", "2026-05-01 09:00:00", "explain"));
  // A date too short to hold a full day is kept under an empty day, which sorts first, so its cost
  // is not lost.
  record(event("short", "2026-5-1", "chat"));

  auto rollups = AiCostRollupService(conn()).aggregate_pending(100);
  ASSERT_TRUE(rollups.has_value());
  ASSERT_EQ(rollups->size(), 3u);
  EXPECT_EQ((*rollups)[0], (DailyRollup{"", "chat", "inst", 1, 100, 40, 5, {"short"}}));
  EXPECT_EQ((*rollups)[1], (DailyRollup{"2026-05-01", "explain", "inst", 1, 100, 40, 5, {"c"}}));
  EXPECT_EQ((*rollups)[2], (DailyRollup{"2026-05-02", "chat", "inst", 2, 200, 80, 10, {"a", "b"}}));

  // Reading writes nothing; flushing every source id empties the next read.
  auto again = AiCostRollupService(conn()).aggregate_pending(100);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, *rollups);
  std::vector<std::string> ids;
  for (const auto& rollup : *rollups)
    ids.insert(ids.end(), rollup.source_event_ids.begin(), rollup.source_event_ids.end());
  ASSERT_TRUE(AiCostRepo(conn()).mark_flushed(ids).has_value());
  EXPECT_TRUE(AiCostRollupService(conn()).aggregate_pending(100)->empty());
  record(event("late", "2026-05-03 09:00:00"));
  // "late" is pending, so the empty result comes from the limit of 0.
  EXPECT_TRUE(AiCostRollupService(conn()).aggregate_pending(0)->empty());
}

TEST_F(AiCostTest, ADuplicateEventIdIsADatabaseError) {
  record(event("same", "2026-05-02 09:00:00"));
  // The time differs from the first event, so the id alone causes the clash.
  auto again = AiCostRepo(conn()).record_event(event("same", "2026-05-03 09:00:00"));
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error().kind(), TravikError::Kind::Database);
}

}  // namespace
}  // namespace travik::ai
