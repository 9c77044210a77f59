// The statistics model: its start, publishing only the newest load, failures
// that keep older figures, the range operations on a fixed clock, the scope
// debounce and the weak spots.
#include "app/shell/frame/work_pools.h"
#include "app/features/insights/stats_view_model.h"

#include <gtest/gtest.h>

#include <list>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include "fake_stats_core.h"
#include "manual_debounce.h"
#include "tests/app/shell/qt_application.h"

namespace travik::features {
namespace {

using insights::test::FakeStatsCore;

// The local time the statistics model's fixed clock reads.
const QDateTime kStatsClockNow(QDate(2026, 4, 2), QTime(15, 30), Qt::LocalTime);

using test::ManualDebounce;

// One weak card lies in the deck "inside"; the other card and the only weak deck belong to
// "outside". Narrowing to "inside" must therefore leave one card and no deck.
facade::FfiWeakSpotsReport report() {
  facade::FfiWeakSpotsReport r;
  r.weak_cards = {{"c1", "inside", "front 1", "lapse_threshold", 5, 0.4},
                  {"c2", "outside", "front 2", "lapse_threshold", 4, 0.5}};
  r.weak_decks = {{"outside", "Outside", 3, 10}};
  r.leech_count = 2;
  r.total_cards_scanned = 40;
  return r;
}

// Runs the model on a fixed clock, a fake core and a real thread pool, with the scope pause fired
// by hand. The pool is declared before the model and so outlives it, since members are destroyed
// in reverse order. Tests can hold a worker at a gate; TearDown opens what is still held before it
// waits for the pool.
struct StatsModelFixture : ::testing::Test {
  void SetUp() override {
    app::test::ensure_qt_application();
    // A held load occupies a thread until its gate opens, so newer loads and weak spot fetches
    // need others to run on.
    pool.setMaxThreadCount(4);
    model.set_clock(app::AppClock::fixed(kStatsClockNow));
    auto manual = std::make_unique<ManualDebounce>();
    // The pointer is taken before ownership moves to the model, so it stays valid only while the
    // model keeps this debounce.
    debounce = manual.get();
    model.set_debounce(std::move(manual));
  }
  void TearDown() override {
    // Gates open before the wait, or a worker still held at one would keep waitForDone() from ever
    // returning.
    for (auto& gate : releases) gate.set_value();
    pool.waitForDone();
  }

  // Waits up to five seconds while the event loop runs, so that results from the workers can reach
  // the model. It returns false on a timeout, which is why callers assert on it.
  bool settled() {
    return QTest::qWaitFor([&] { return !model.is_loading() && !model.busy(); }, 5000);
  }
  std::shared_future<void> hold_next_history() {
    releases.emplace_back();
    auto gate = releases.back().get_future().share();
    // Pool threads use the core too, so the gate is added under the core's lock.
    std::lock_guard lock(core->mutex);
    core->gates.push_back(gate);
    return gate;
  }

  travik::app::WaitingPool pool;
  std::shared_ptr<FakeStatsCore> core = std::make_shared<FakeStatsCore>();
  StatsViewModel model{core, &pool};
  ManualDebounce* debounce = nullptr;
  std::list<std::promise<void>> releases;
};

TEST_F(StatsModelFixture, StartsLoadingAYearEndingToday) {
  // The model counts as loading before load() is first called, so the screen opens on its loading
  // state and not on an empty or failed one.
  EXPECT_TRUE(model.is_loading());
  EXPECT_EQ(model.load_phase(), "loading");
  EXPECT_EQ(model.range_days(), 365);
  EXPECT_FALSE(model.is_custom_range());
  EXPECT_EQ(model.range_start_date(), QDateTime(QDate(2025, 4, 3), QTime(0, 0), Qt::LocalTime));
  EXPECT_EQ(model.range_title(), QString::fromUtf8("Apr 3, 2025 \u2013 Apr 2, 2026"));
  EXPECT_EQ(model.range_subtitle(), "365 days");
  EXPECT_EQ(model.active_chip_id(), "365");
  EXPECT_TRUE(model.scope().isEmpty());
}

TEST_F(StatsModelFixture, WithoutALibraryTheFiguresClearAndSaySo) {
  core->rows = std::vector<facade::FfiReviewStats>{{"2026-04-02", 3, 2.5, 3}};
  model.load();
  ASSERT_TRUE(settled());
  ASSERT_EQ(model.review_history().size(), 1);
  // Gives the model a report to lose; otherwise the check below that it is gone would prove
  // little.
  model.apply_external_weak_spots(report());

  core->open = false;
  model.load();
  // Checked without waiting: a closed library is noticed inside load() itself, before any work
  // goes to the pool.
  EXPECT_FALSE(model.is_loading());
  EXPECT_EQ(model.error(), "Couldn't connect to your library. Try restarting the app.");
  EXPECT_EQ(model.load_phase(), "error");
  EXPECT_TRUE(model.review_history().isEmpty());
  EXPECT_EQ(model.total_reviews(), 0);
  EXPECT_FALSE(model.has_time_stats());
  // Clearing empties the other figures, but the heatmap keeps its full grid of 371 cells.
  EXPECT_EQ(model.heatmap_counts().size(), 371);
  EXPECT_FALSE(model.weak_spot_report().has_value());
  EXPECT_EQ(model.range_days(), 365);  // the range stays
}

TEST_F(StatsModelFixture, AFailedReloadKeepsTheOlderFigures) {
  core->rows = std::vector<facade::FfiReviewStats>{{"2026-04-02", 10, 2.5, 7}};
  core->states = std::vector<facade::FfiCardStateCount>{{facade::FfiCardState::New, 4}};
  model.load();
  ASSERT_TRUE(settled());
  EXPECT_EQ(model.load_phase(), "content");
  EXPECT_EQ(model.reviews_text(), "10");
  EXPECT_EQ(model.retention_text(), "70%");
  EXPECT_EQ(model.retention_band(), "warning");

  // One failed essential read discards the whole load, so the model goes on showing a complete
  // older set and never a mix of old and new.
  core->states = std::unexpected(std::string("disk I/O error"));
  model.load();
  EXPECT_TRUE(model.error().isEmpty());  // a load clears the old error first
  ASSERT_TRUE(settled());
  EXPECT_EQ(model.error(), "Failed to load statistics: disk I/O error");
  EXPECT_EQ(model.load_phase(), "content");  // the banner shows over the old figures
  EXPECT_EQ(model.total_reviews(), 10);
  EXPECT_EQ(model.state_slices()[0].toMap()["value"].toDouble(), 4.0);
}

TEST_F(StatsModelFixture, OnlyTheNewestLoadPublishes) {
  core->rows = std::vector<facade::FfiReviewStats>{{"2026-04-01", 8, 2.5, 8}};
  hold_next_history();
  model.load();  // held at its first read
  // Gives the worker time to start and stop at the gate before the newer load is requested.
  QTest::qWait(50);
  core->rows = std::vector<facade::FfiReviewStats>{{"2026-04-02", 2, 2.5, 1}};
  model.selectPeriod("7D");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model.is_loading(); }, 5000));
  EXPECT_EQ(model.total_reviews(), 2);
  releases.front().set_value();
  // Dropped because TearDown sets each promise left in the list, and setting one twice throws
  // std::future_error.
  releases.clear();
  pool.waitForDone();
  // waitForDone() only ends the worker's part. The event loop must run as well, so that a late
  // result would have arrived before the checks below look for it.
  QTest::qWait(50);
  EXPECT_EQ(model.total_reviews(), 2);
  EXPECT_FALSE(model.is_loading());
}

TEST_F(StatsModelFixture, StartDatesCountDaysThroughToday) {
  struct Case {
    QDateTime start;
    int days;
    QString title;
  };
  const Case cases[] = {
      {QDateTime(QDate(2026, 4, 2), QTime(23, 59), Qt::LocalTime), 1, QString::fromUtf8("Apr 2 \u2013 Apr 2, 2026")},
      {QDateTime(QDate(2026, 3, 27), QTime(0, 0), Qt::LocalTime), 7, QString::fromUtf8("Mar 27 \u2013 Apr 2, 2026")},
      {QDateTime(QDate(2026, 4, 3), QTime(0, 0), Qt::LocalTime), 1, QString::fromUtf8("Apr 2 \u2013 Apr 2, 2026")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString());
    // Only the calendar day counts: 23:59 today is still a one-day range. A start tomorrow is also
    // held to one day, and its title shows today.
    model.setStartDate(c.start);
    EXPECT_EQ(model.range_days(), c.days);
    EXPECT_TRUE(model.is_custom_range());
    EXPECT_EQ(model.active_chip_id(), "from");
    EXPECT_EQ(model.range_title(), c.title);
    // Each load finishes before the next start is set, so the windows read last belong to the last
    // case.
    ASSERT_TRUE(settled());
  }
  // The last start, tomorrow, read today alone, then the year for the heatmap.
  ASSERT_FALSE(core->range_windows.empty());
  EXPECT_EQ(core->range_windows.back(), (insights::DayWindow{"2026-04-02", "2026-04-02"}));
  ASSERT_FALSE(core->history_windows.empty());
  EXPECT_EQ(core->history_windows.back(), (insights::DayWindow{"2025-04-03", "2026-04-02"}));
  model.selectPeriod("7D");
  EXPECT_FALSE(model.is_custom_range());
  EXPECT_EQ(model.active_chip_id(), "7");
  ASSERT_TRUE(settled());

  model.selectPeriod("All");
  // All time has no first day, so the date is invalid here and chart_date_range() is null below.
  EXPECT_FALSE(model.range_start_date().isValid());
  EXPECT_EQ(model.range_title(), "All time");
  EXPECT_EQ(model.range_subtitle(), "Since you started");
  // Thirty days before April 2 is March 3; counted through today, that gives the 31 days checked
  // next.
  EXPECT_EQ(model.sheetInitialDate(), QDateTime(QDate(2026, 3, 3), QTime(0, 0), Qt::LocalTime));
  EXPECT_EQ(model.dayCountLabel(model.sheetInitialDate()), "31 days");
  ASSERT_TRUE(settled());
  EXPECT_TRUE(model.chart_date_range().isNull());
}

TEST_F(StatsModelFixture, ABurstOfScopeChangesLoadsOnceForTheLast) {
  model.load();
  ASSERT_TRUE(settled());
  const size_t reads_before = core->calls_made().size();
  model.setScope("a", {"a"});
  model.setScope("b", {"b"});
  model.setScope("c", {"c", "c1"});
  // Each scope change restarts the 250 ms pause. The manual debounce keeps only the latest
  // callback, so firing it runs one load, for "c".
  EXPECT_EQ(debounce->pauses, std::vector<std::chrono::milliseconds>(3, std::chrono::milliseconds(250)));
  EXPECT_EQ(core->calls_made().size(), reads_before);  // nothing before the pause ends
  debounce->fire();
  ASSERT_TRUE(settled());
  EXPECT_EQ(core->scopes.back(), std::optional<std::string>("c"));
  // The range is still the default 365 days, so the heatmap needs no read of its own: range, user,
  // ranking and states make four.
  EXPECT_EQ(core->calls_made().size(), reads_before + 4);  // one load of four reads
  debounce->fire();                                        // already spent
  ASSERT_TRUE(settled());
  EXPECT_EQ(core->calls_made().size(), reads_before + 4);
}

TEST_F(StatsModelFixture, TheTimerDebounceWaitsForTheLastCall) {
  // This model gets no manual debounce, so its own timer is what is being tested. It shares the
  // core with the fixture's model, which loads nothing here, so the recorded scopes come from this
  // one alone.
  StatsViewModel timed{core, &pool};
  timed.set_clock(app::AppClock::fixed(kStatsClockNow));
  QElapsedTimer clock;
  clock.start();
  timed.setScope("a", {"a"});
  QTest::qWait(100);
  timed.setScope("b", {"b"});
  QTest::qWait(100);
  timed.setScope("c", {"c"});
  const qint64 last_call = clock.elapsed();
  QSignalSpy loading(&timed, &StatsViewModel::loadingChanged);
  // A new model already counts as loading, so this wait covers both the pause and the load after
  // it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !timed.is_loading(); }, 5000));
  // The limit leaves 10 ms of slack below the 250 ms pause. A timer that did not restart would
  // have fired about 50 ms after the last call.
  EXPECT_GE(clock.elapsed() - last_call, 240);
  EXPECT_EQ(core->scopes, (std::vector<std::optional<std::string>>{std::string("c")}));
}

TEST_F(StatsModelFixture, WeakSpotsNarrowToTheScope) {
  core->weak_spot_answer = report();
  model.load();
  ASSERT_TRUE(settled());
  ASSERT_TRUE(model.weak_spot_report().has_value());
  EXPECT_EQ(model.weak_spot_report()->weak_cards.size(), 2u);
  EXPECT_TRUE(model.shows_struggling_section());

  model.setScope("inside", {"inside"});  // narrowed at once, before any reload
  EXPECT_EQ(model.weak_spot_report()->weak_cards.size(), 1u);
  EXPECT_TRUE(model.weak_spot_report()->weak_decks.empty());
  // The leech and scan counts are not narrowed; they still describe the whole report, as only the
  // card and deck lists follow the scope.
  EXPECT_EQ(model.weak_spot_report()->leech_count, 2);
  EXPECT_EQ(model.weak_spot_report()->total_cards_scanned, 40);
  // One weak card is left, so the struggling section still shows and takes index 1, which puts the
  // range section at 2.
  EXPECT_EQ(model.stagger_indices()["range"].toInt(), 2);

  model.setScope("", {"inside"});  // ids without a scope are dropped
  EXPECT_FALSE(model.scope_descendant_ids().has_value());
  // Both cards are back without a reload, so narrowing must work on a view of the full report and
  // not cut the stored one.
  EXPECT_EQ(model.weak_spot_report()->weak_cards.size(), 2u);

  const int fetches = core->weak_spot_fetches;
  model.apply_external_weak_spots(facade::FfiWeakSpotsReport{});
  model.load();
  ASSERT_TRUE(settled());
  // Once a report has been handed in from outside, load() no longer fetches its own. That holds
  // even for an empty report, which also hides the section.
  EXPECT_EQ(core->weak_spot_fetches, fetches);
  EXPECT_FALSE(model.shows_struggling_section());
}

TEST_F(StatsModelFixture, AStaleWeakSpotFetchDoesNotLand) {
  std::promise<void> release;
  core->weak_spot_gate = release.get_future().share();
  core->weak_spot_answer = report();
  model.load();
  // The load ends while its weak spot fetch is still held, so a slow fetch does not keep the
  // figures from showing.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model.is_loading(); }, 5000));
  // A default shared_future holds nothing to wait on, so the second fetch runs straight through
  // while the first stays blocked.
  core->weak_spot_gate = {};
  core->weak_spot_answer = facade::FfiWeakSpotsReport{};
  model.load();  // a newer load with its own, empty report
  // The first fetch is still held, so a report that appears now can only come from the second
  // load.
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.weak_spot_report().has_value(); }, 5000));
  release.set_value();
  pool.waitForDone();
  QTest::qWait(50);
  // The older report holds two cards. Had it landed after its release, it would have replaced the
  // newer, empty one.
  EXPECT_TRUE(model.weak_spot_report()->weak_cards.empty());
}

TEST_F(StatsModelFixture, PublishedListsAreBuiltOncePerLoad) {
  core->rows = std::vector<facade::FfiReviewStats>{{"2026-04-02", 12345, 2.5, 12000}};
  core->ratings = std::vector<facade::FfiRatingCount>{{"good", 12}};
  core->ranking = std::vector<facade::FfiCardTime>(7, facade::FfiCardTime{"id", "<b>Mitosis</b>", 3900000, 1.0});
  model.load();
  ASSERT_TRUE(settled());
  EXPECT_EQ(model.reviews_text(), "12345");
  const QVariantList slices = model.rating_slices();
  EXPECT_EQ(model.rating_slices(), slices);  // the same ids: not rebuilt on read
  // The leaderboard shows at most five rows, while ranked_card_count() still reports all seven
  // ranked cards.
  ASSERT_EQ(model.leaderboard().size(), 5);
  EXPECT_EQ(model.ranked_card_count(), 7);
  const QVariantMap row = model.leaderboard().front().toMap();
  EXPECT_EQ(row["front"].toString(), "plain:<b>Mitosis</b>");
  // The label is built from the stripped front and the rounded duration: 3900000 ms is 65 minutes,
  // or "1h 5m".
  EXPECT_EQ(row["accessibleLabel"].toString(), "plain:<b>Mitosis</b>: 1h 5m total review time");
  EXPECT_EQ(model.heatmap_counts().back().toInt(), 12345);
  EXPECT_EQ(model.heatmap_total_text(), "12345 reviews");
  EXPECT_TRUE(model.shows_distributions());
  // No weak cards and visible rings put the footer at 8, the last index of the matching row in the
  // stagger rules.
  EXPECT_EQ(model.stagger_indices()["footer"].toInt(), 8);
}

}  // namespace
}  // namespace travik::features
