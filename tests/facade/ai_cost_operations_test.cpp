// Cost telemetry: events in, daily rollups out for upload, monthly totals.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "tests/support/facade_fixture.h"

namespace travik::facade {
namespace {

// Each test feeds events in through record_cost_event and reads them back through
// flush_cost_events, which groups them by day, route and install. Reading leaves events in place;
// mark_cost_events_flushed takes them out of later flushes. The monthly summary draws on the same
// events, whether flushed or not. Events built here share the amounts 100, 50 and 3, so an
// expected row is the number of its events times those figures.
FfiCostEvent event(std::string id, std::string occurred_at, std::string route = "explain",
                   std::string install = "install-1", bool cache_hit = false) {
  return {
      std::move(id), std::move(install), std::move(occurred_at), "gateway", "gpt-4o-mini", std::move(route), 100, 50, 3,
      "free",        cache_hit};
}

class AiCostOperationsTest : public travik::testing::FacadeTest {
 protected:
  void record(const FfiCostEvent& e) {
    auto done = db_->record_cost_event(e).await();
    ASSERT_TRUE(done.has_value()) << done.error().message();
  }
  // The limit counts events, not rollups: two events of one day with limit 1 give one rollup
  // holding one event. A failed call is recorded as a test failure and yields an empty list.
  std::vector<FfiDailyRollup> flush(uint32_t limit) {
    auto rollups = db_->flush_cost_events(limit).await();
    EXPECT_TRUE(rollups.has_value());
    return rollups.value_or(std::vector<FfiDailyRollup>{});
  }
};

TEST_F(AiCostOperationsTest, RollupsGroupByDayRouteAndInstallUntilMarked) {
  // Stored as b, c, a, so the expected order of days and ids cannot come from the order of
  // insertion.
  record(event("b", "2026-03-01T10:00:00Z"));
  record(event("c", "2026-03-02T08:00:00Z"));
  record(event("a", "2026-03-01T09:00:00Z"));
  // Too short to hold a day, so it lands in a rollup with an empty date, which sorts before the
  // real days.
  record(event("short", "2026"));

  const std::vector<FfiDailyRollup> expected{
      {"", "explain", "install-1", 1, 100, 50, 3, {"short"}},
      {"2026-03-01", "explain", "install-1", 2, 200, 100, 6, {"a", "b"}},
      {"2026-03-02", "explain", "install-1", 1, 100, 50, 3, {"c"}},
  };
  EXPECT_EQ(flush(10), expected);
  EXPECT_EQ(flush(10), expected);  // reading marks nothing
  EXPECT_TRUE(flush(0).empty());

  // An id that was never recorded is passed over without an error, and the ids beside it are still
  // marked.
  ASSERT_TRUE(db_->mark_cost_events_flushed({"a", "b", "short", "unknown"}).await().has_value());
  EXPECT_EQ(flush(10), (std::vector<FfiDailyRollup>{expected[2]}));
  ASSERT_TRUE(db_->mark_cost_events_flushed({}).await().has_value());
}

TEST_F(AiCostOperationsTest, ALimitThatCutsADayLeavesTheRestForTheNextFlush) {
  record(event("a", "2026-03-01T09:00:00Z"));
  record(event("b", "2026-03-01T10:00:00Z"));
  auto first = flush(1);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].source_event_ids, std::vector<std::string>{"a"});
  ASSERT_TRUE(db_->mark_cost_events_flushed(first[0].source_event_ids).await().has_value());
  auto second = flush(1);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].source_event_ids, std::vector<std::string>{"b"});
}

TEST_F(AiCostOperationsTest, MarkingMoreIdsThanOneStatementCanBindStillWorks) {
  record(event("first", "2026-03-01T09:00:00Z"));
  record(event("last", "2026-03-01T10:00:00Z"));
  // More ids than one statement may bind (250,000 in Debian's SQLite,
  // 32,766 in SQLite's own default).
  std::vector<std::string> ids{"first"};
  for (int i = 0; i < 260'000; ++i) ids.push_back(fmt::format("uploaded-{}", i));
  // Placed behind 260,000 unknown ids, so a count of 2 shows that both ends of the list were
  // handled.
  ids.push_back("last");
  auto marked = db_->mark_cost_events_flushed(ids).await();
  ASSERT_TRUE(marked.has_value()) << marked.error().message();
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_cost_events WHERE flushed = 1"), 2);
}

TEST_F(AiCostOperationsTest, ARecordedIdCannotBeRecordedAgain) {
  record(event("a", "2026-03-01T09:00:00Z"));
  // The day differs from the first event, so the id alone causes the refusal.
  auto again = db_->record_cost_event(event("a", "2026-03-02T09:00:00Z")).await();
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error().kind(), FfiError::Kind::Database);
  EXPECT_EQ(count("SELECT COUNT(*) FROM ai_cost_events"), 1);
}

TEST_F(AiCostOperationsTest, TheMonthlySummaryCountsOneInstallsEventsOfThatMonth) {
  // The first and last second of September both count, while midnight on 1 October does not.
  record(event("in-1", "2026-09-01T00:00:00Z", "explain", "install-1", true));
  record(event("in-2", "2026-09-30T23:59:59Z", "chat"));
  record(event("next-month", "2026-10-01T00:00:00Z"));
  record(event("other-install", "2026-09-15T12:00:00Z", "explain", "install-2"));
  // Flushing does not affect the summary: in-1 and in-2 still add up to 200, 100 and 6 over two
  // events, one of them a cache hit.
  ASSERT_TRUE(db_->mark_cost_events_flushed({"in-2"}).await().has_value());

  auto summary = db_->get_cost_summary("install-1", "2026-09").await();
  ASSERT_TRUE(summary.has_value());
  EXPECT_EQ(*summary, (FfiCostSummary{"install-1", "2026-09-01", "2026-09-30", 200, 100, 6, 2, 1}));

  // A month without events succeeds with zeros, and its end date follows the calendar: 28 days in
  // February 2026.
  auto february = db_->get_cost_summary("install-1", "2026-02").await();
  ASSERT_TRUE(february.has_value());
  EXPECT_EQ(*february, (FfiCostSummary{"install-1", "2026-02-01", "2026-02-28", 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace travik::facade
