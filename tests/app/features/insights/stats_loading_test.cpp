// One load's reads: which calls with which windows, what is essential and
// what optional, and what the snapshot carries.
#include "app/features/insights/stats_loading.h"

#include <gtest/gtest.h>

#include "app/features/insights/stats_range.h"
#include "fake_stats_core.h"

namespace travik::features::insights {
namespace {

using test::FakeStatsCore;
using Strings = std::vector<std::string>;

// Day number passed as today to each gather_stats call below, so the expected windows hold
// whatever the machine's clock says. The windows count today: 365 days end on 2026-04-02 and start
// 364 days earlier, on 2025-04-03.
const int64_t kToday = parse_day("2026-04-02").value();

TEST(StatsLoadingTest, ReadsFollowTheRange) {
  struct Case {
    int days;
    Strings calls;
    // An empty first day means an open start, which is what 0 days asks for.
    DayWindow range;
    std::vector<DayWindow> history;
  };
  // The range's days, time and ratings come in one read; only a range that
  // does not hold the heatmap's year reads the year apart.
  const Case cases[] = {
      {365, {"range", "user", "ranking", "states"}, {"2025-04-03", "2026-04-02"}, {}},
      {7,
       {"range", "user", "history", "ranking", "states"},
       {"2026-03-27", "2026-04-02"},
       {{"2025-04-03", "2026-04-02"}}},
      {0, {"range", "user", "ranking", "states"}, {std::nullopt, "2026-04-02"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.days);
    FakeStatsCore core;
    // Both rows fall inside the 7-day window as well as the year, so one set of expected totals
    // serves each case. The last number of a row is the part that counts towards retention: (2 +
    // 1) / (3 + 1) = 0.75.
    core.rows = std::vector<facade::FfiReviewStats>{{"2026-04-01", 3, 2.5, 2}, {"2026-04-02", 1, 2.5, 1}};
    auto snapshot = gather_stats(core, "local", std::string("deck"), c.days, kToday);
    ASSERT_TRUE(snapshot.has_value()) << snapshot.error();
    EXPECT_EQ(core.calls, c.calls);
    EXPECT_EQ(core.range_windows, (std::vector<DayWindow>{c.range}));
    EXPECT_EQ(core.history_windows, c.history);
    EXPECT_EQ(core.ranking_limits, (std::vector<int32_t>{20}));
    // The expected list takes its length from the recorded one: this checks the user passed with
    // each recorded read, while the number of reads is pinned by the calls list above.
    EXPECT_EQ(core.users, Strings(core.users.size(), "local"));
    EXPECT_EQ(core.scopes, (std::vector<std::optional<std::string>>(core.scopes.size(), "deck")));
    // With 7 days the two histories come from separate reads, with 365 or 0 from the same one;
    // they must agree either way.
    EXPECT_EQ(snapshot->review_history, snapshot->heatmap_history);
    EXPECT_EQ(snapshot->totals.total_reviews, 4);
    EXPECT_DOUBLE_EQ(snapshot->totals.average_retention, 0.75);
    ASSERT_EQ(snapshot->heatmap_counts.size(), 371u);
    // The 371 counts run from the oldest day to today, so index 370 is April 2 with its 1 review
    // and index 369 is April 1 with its 3.
    EXPECT_EQ(snapshot->heatmap_counts[370], 1);
    EXPECT_EQ(snapshot->heatmap_counts[369], 3);
  }
}

TEST(StatsLoadingTest, TheWholeHistoryGivesTheHeatmapItsLastYear) {
  FakeStatsCore core;
  // 365 days back (out), 364 days back (in), today; a row without a day.
  core.rows = std::vector<facade::FfiReviewStats>{
      {"", 9, 2.5, 9}, {"2025-04-02", 5, 2.5, 5}, {"2025-04-03", 4, 2.5, 4}, {"2026-04-02", 2, 2.5, 1}};
  auto whole = gather_stats(core, "local", std::nullopt, 0, kToday);
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(whole->heatmap_history, (std::vector<StatDay>{{kToday - 364, 4, 2.5}, {kToday, 2, 2.5}}));
  // Of the four rows only the one without a day is dropped. The row 365 days back stays in the
  // review history although the heatmap's year leaves it out.
  EXPECT_EQ(whole->review_history.size(), 3u);
  // The same as the year's own read gives.
  core.rows = std::vector<facade::FfiReviewStats>{{"2025-04-03", 4, 2.5, 4}, {"2026-04-02", 2, 2.5, 1}};
  auto year = gather_stats(core, "local", std::nullopt, 365, kToday);
  ASSERT_TRUE(year.has_value());
  EXPECT_EQ(year->heatmap_history, whole->heatmap_history);
  // The grid has a cell for 2025-04-02 (370 - 365 = index 5), but the year's own read never
  // returns that day. Equal counts therefore mean the whole-history path leaves that cell at 0
  // too, so switching between "1Y" and "All" does not change the heatmap.
  EXPECT_EQ(year->heatmap_counts, whole->heatmap_counts);
}

TEST(StatsLoadingTest, TheRankingMayFailTheOtherReadsMayNot) {
  {
    FakeStatsCore core;
    core.ranking = std::unexpected(std::string("ranking broke"));
    auto snapshot = gather_stats(core, "local", std::nullopt, 7, kToday);
    ASSERT_TRUE(snapshot.has_value());
    EXPECT_TRUE(snapshot->time_stats.has_value());
    // A failed ranking turns into an empty list, and its error text does not reach the caller.
    EXPECT_TRUE(snapshot->card_time_ranking.empty());
  }
  struct Essential {
    const char* what;
    void (*fail)(FakeStatsCore&);
  };
  const Essential essentials[] = {
      {"range figures", [](FakeStatsCore& c) { c.rows = std::unexpected(std::string("broke")); }},
      {"year history", [](FakeStatsCore& c) { c.year_rows = std::unexpected(std::string("broke")); }},
      {"user", [](FakeStatsCore& c) { c.user = std::unexpected(std::string("broke")); }},
      {"states", [](FakeStatsCore& c) { c.states = std::unexpected(std::string("broke")); }},
  };
  for (const auto& e : essentials) {
    SCOPED_TRACE(e.what);
    FakeStatsCore core;
    e.fail(core);
    // The 7-day range matters here: with 365 or 0 days there is no separate year read, and the
    // "year history" case would have nothing to fail.
    auto snapshot = gather_stats(core, "local", std::nullopt, 7, kToday);
    ASSERT_FALSE(snapshot.has_value());
    // The core's message comes back unchanged; the view model puts its own wording in front of it.
    EXPECT_EQ(snapshot.error(), "broke");
  }
}

TEST(StatsLoadingTest, FiguresDistributionsAndPlainFronts) {
  FakeStatsCore core;
  core.user = facade::FfiUserStats{4, 120, "2026-04-01", 9};
  core.time = facade::FfiTimeStats{5400000, 1.0, 2.0, 3.0, 9};
  core.ratings = std::vector<facade::FfiRatingCount>{{"again", 3}, {"good", 7}};
  core.states =
      std::vector<facade::FfiCardStateCount>{{facade::FfiCardState::Review, 5}, {facade::FfiCardState::Relearning, 1}};
  core.ranking = std::vector<facade::FfiCardTime>{
      {"a", "<b>Mitosis</b>", 3900000, 10.0}, {"b", "", 60000, 1.0}, {"c", "<i>unstrippable</i>", 1000, 1.0}};
  auto snapshot = gather_stats(core, "local", std::nullopt, 365, kToday);
  ASSERT_TRUE(snapshot.has_value());
  EXPECT_EQ(snapshot->current_streak, 4);
  EXPECT_EQ(snapshot->longest_streak, 9);
  EXPECT_EQ(snapshot->gems, 120);
  EXPECT_EQ(snapshot->time_stats->total_ms, 5400000);
  EXPECT_EQ(snapshot->rating_distribution, (CountsByKey{{"again", 3}, {"good", 7}}));
  // The core's enum values become lower-case text keys, the same keys state_slices looks up when
  // it builds the chart.
  EXPECT_EQ(snapshot->state_distribution, (CountsByKey{{"review", 5}, {"relearning", 1}}));
  // Stripped once, on the worker; an empty front is not sent, and a front
  // the core cannot strip stays as stored (the screen shows it as text).
  EXPECT_EQ(core.stripped, (Strings{"<b>Mitosis</b>", "<i>unstrippable</i>"}));
  EXPECT_EQ(snapshot->card_time_ranking, (std::vector<RankedCard>{{"a", "plain:<b>Mitosis</b>", 3900000, 10.0},
                                                                  {"b", "", 60000, 1.0},
                                                                  {"c", "<i>unstrippable</i>", 1000, 1.0}}));
}

}  // namespace
}  // namespace travik::features::insights
