// The insights model: the scope and its set of decks, the three loads that
// publish only their newest answer, the forecast request, the build loop
// step by step on a hand-fired pause, the browse hand-off and the card
// change that refreshes only the weak spots.
#include "app/shell/frame/work_pools.h"
#include "app/features/insights/insights_view_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <set>

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include "app/shell/app_notifications.h"
#include "app/shell/travik_logger.h"
#include "fake_insights_core.h"
#include "tests/app/shell/documented_settings_file.h"
#include "fake_stats_core.h"
#include "manual_debounce.h"
#include "tests/app/shell/account/switchable_session.h"
#include "tests/app/shell/qt_application.h"

namespace travik::features {
namespace {

using insights::KbIndexHaltState;
using insights::test::FakeInsightsCore;
using insights::test::FakeStatsCore;
using test::ManualDebounce;

// A Thursday, 15:30 local time.
const QDateTime kNow(QDate(2026, 4, 2), QTime(15, 30), Qt::LocalTime);

// An empty parent id marks a top-level deck. The name carries the whole "::" path, but the tree is
// built from the parent ids, so tests can make the two disagree.
facade::FfiDeck deck(std::string id, std::string name, std::string parent = {}) {
  facade::FfiDeck d;
  d.id = std::move(id);
  d.name = std::move(name);
  d.parent_id = std::move(parent);
  return d;
}

facade::FfiAiProviderConfig gateway() { return {"gateway", "https://example.org/functions/v1/ai-gateway", "t", ""}; }

// Runs the real model and services on a fixed clock, with faked cores and a hand-fired pause.
// Loads run on the pool and publish through the event loop, so a test starts an action, waits with
// idle() or step_done(), and then checks the model and the calls the core recorded.
struct InsightsFixture : ::testing::Test {
  void SetUp() override {
    app::test::ensure_qt_application();
    // More than one thread is needed because a test may hold one load blocked while a newer one
    // has to finish.
    pool.setMaxThreadCount(4);
    // The screen and its stats part read the services' clock.
    app::AppServices::Parts parts{.clock = app::AppClock::fixed(kNow)};
    parts.events = &events;
    parts.logger = &logger;
    parts.account_session = &session;
    parts.settings_file = settings_file();
    services = std::make_unique<app::AppServices>(parts);
    // The model gets a raw pointer; the fixture keeps ownership.
    model.set_services(services.get());
    // The route is read when the model asks, not when this is set, so a test can change it after
    // SetUp. The counter shows how often a run asks.
    model.set_route([this] {
      ++route_asks;
      return route;
    });
    auto manual = std::make_unique<ManualDebounce>();
    // The raw pointer is taken before the move, because the model owns the pause afterwards. It
    // stays valid as long as the model keeps that object.
    pause = manual.get();
    model.set_pause(std::move(manual));
    connect_events();
  }
  void TearDown() override {
    // A step held by hold_steps() blocks its worker until the promise is set. Without this, a test
    // that stopped early would leave waitForDone() waiting forever.
    if (release) release->set_value();
    // Workers may still be using the model and the faked cores, so they must finish before the
    // members are destroyed.
    pool.waitForDone();
  }
  void connect_events() {
    QObject::connect(&events, &app::NotificationCenter::posted, [this](const QString& name) {
      if (name == app::notification_name::kbIndexUpdated) ++index_updates;
    });
  }
  bool idle() {
    // qWaitFor keeps the event loop running, which lets results from the workers arrive. It
    // returns false after 5000 ms, so callers wrap it in ASSERT_TRUE.
    return QTest::qWaitFor([&] { return !model.busy(); }, 5000);
  }
  // Waits until the loop rests in its pause or has ended.
  bool step_done() {
    // Pause and run must agree: running with a pending pause means between two steps, and neither
    // means the run has ended. Running without a pending pause means a step is still under way, so
    // the wait goes on.
    return QTest::qWaitFor([&] { return !model.busy() && (!pause->pending == !model.is_kb_index_running()); }, 5000);
  }
  void hold_steps() {
    // Call this before starting a build. The core's mutex guards the gate because workers read it
    // from other threads.
    release.emplace();
    std::lock_guard lock(core->mutex);
    core->step_gate = release->get_future().share();
  }

  // The services' settings file, where the consent and the local model
  // route are kept; the standard file stays empty beside it.
  QString settings_file() const { return settings_dir.filePath("settings.ini"); }
  app::test::DocumentedSettingsFile documented_settings;
  QTemporaryDir settings_dir;
  travik::app::WaitingPool pool;
  app::NotificationCenter events;
  app::TravikLogger logger{app::AppClock::system()};
  app::test::SwitchableSession session;
  std::unique_ptr<app::AppServices> services;
  std::shared_ptr<FakeInsightsCore> core = std::make_shared<FakeInsightsCore>();
  std::shared_ptr<FakeStatsCore> stats_core = std::make_shared<FakeStatsCore>();
  // Members are destroyed in reverse order, so the model goes before the pool, services, session
  // and events it refers to. Keep it declared after them.
  InsightsViewModel model{core, stats_core, &pool};
  ManualDebounce* pause = nullptr;
  facade::FfiAiProviderConfig route = gateway();
  int route_asks = 0;
  int index_updates = 0;
  // Empty unless a test holds its steps. A test that releases the promise itself must also reset
  // this, because TearDown would otherwise set the same promise twice, which throws.
  std::optional<std::promise<void>> release;
};

// Creating the model and connecting its services leaves it empty: no decks, status or forecast are
// present until something asks for them.
TEST_F(InsightsFixture, AFreshModel) {
  EXPECT_EQ(model.segment(), "overview");
  EXPECT_TRUE(model.scope().isEmpty());
  EXPECT_EQ(model.scope_label(), "Collection");
  EXPECT_TRUE(model.scope_menu().isEmpty());
  EXPECT_FALSE(model.kb_status().has_value());
  EXPECT_EQ(model.kb_index_halt_state(), "none");
  EXPECT_EQ(model.forecast_state(), "none");
  EXPECT_EQ(model.forecast_summary(), "Not enough review history yet to forecast retention.");
  EXPECT_EQ(model.status_chip()["kind"], "none");
}

TEST_F(InsightsFixture, AScopeCoversItsSubDecks) {
  // C hangs below B and B below A, so the scope A has to reach a grandchild. D is unrelated and
  // must stay out of the set.
  core->decks_answer = std::vector{deck("A", "Bio"), deck("B", "Bio::Cells", "A"), deck("C", "Bio::Cells::Mito", "B"),
                                   deck("D", "Lang")};
  // Before the decks: the label falls back, the set is the id alone.
  model.selectScope("A");
  EXPECT_EQ(model.scope_label(), "Collection");
  EXPECT_EQ(model.stats_view_model()->scope_descendant_ids(), (std::set<std::string>{"A"}));
  ASSERT_TRUE(idle());
  EXPECT_EQ(core->forecast_requests.back().deck_id, "A");
  EXPECT_EQ(core->forecast_requests.back().horizon_days, 7u);
  // The request carries the services' fixed clock, so its time can be compared exactly.
  EXPECT_EQ(core->forecast_requests.back().now_unix, kNow.toSecsSinceEpoch());
  EXPECT_EQ(core->tile_scopes.back(), "A");
  EXPECT_EQ(core->formula_limits.back(), 3);

  model.loadDecksIfNeeded();
  ASSERT_TRUE(idle());
  // Selecting A again, now that the decks are known, resolves both the label and the descendant
  // set.
  model.selectScope("A");
  EXPECT_EQ(model.scope_label(), "Bio");
  EXPECT_EQ(model.stats_view_model()->scope_descendant_ids(), (std::set<std::string>{"A", "B", "C"}));
  model.selectScope("unknown");
  EXPECT_EQ(model.scope_label(), "Collection");
  // An id that is not among the decks still restricts the scope to itself, so it does not widen to
  // the whole collection; just the label falls back.
  EXPECT_EQ(model.stats_view_model()->scope_descendant_ids(), (std::set<std::string>{"unknown"}));
  model.selectScope("");
  EXPECT_EQ(model.scope_label(), "Collection");
  // The whole collection is an absent set, not an empty one; an empty set would mean that no deck
  // matches.
  EXPECT_FALSE(model.stats_view_model()->scope_descendant_ids().has_value());
  ASSERT_TRUE(idle());
  // Of all the scope changes above, just the final one, back to the collection, may send a request
  // without a deck id.
  const auto whole = std::count_if(core->forecast_requests.begin(), core->forecast_requests.end(),
                                   [](const auto& r) { return !r.deck_id.has_value(); });
  EXPECT_EQ(whole, 1);
}

TEST_F(InsightsFixture, ParentCyclesEndAndStayOutOfTheMenu) {
  // A and B are each other's parent and S is its own. The descendant walk must remember visited
  // decks or it would circle without end. None of the three can be reached from a top-level deck,
  // so the menu holds T alone.
  core->decks_answer =
      std::vector{deck("A", "Loop::A", "B"), deck("B", "Loop::B", "A"), deck("S", "Self", "S"), deck("T", "Top")};
  model.loadDecksIfNeeded();
  ASSERT_TRUE(idle());
  model.selectScope("A");
  EXPECT_EQ(model.stats_view_model()->scope_descendant_ids(), (std::set<std::string>{"A", "B"}));
  ASSERT_EQ(model.scope_menu().size(), 1);
  EXPECT_EQ(model.scope_menu()[0].toMap()["id"], "T");
}

TEST_F(InsightsFixture, TheMenuFollowsDisplayNamesIgnoringCase) {
  // The displayed name is the last part of the path, so "Lang::Spanish" appears as Spanish, and at
  // the top level because it has no parent id. A case-sensitive order would put Spanish and Zoo
  // before biology, and Birds before apes.
  core->decks_answer = std::vector{deck("s", "Lang::Spanish"), deck("b", "biology"), deck("z", "Zoo"),
                                   deck("z2", "Zoo::apes", "z"), deck("z1", "Zoo::Birds", "z")};
  model.loadDecksIfNeeded();
  ASSERT_TRUE(idle());
  const QVariantList menu = model.scope_menu();
  ASSERT_EQ(menu.size(), 3);
  EXPECT_EQ(menu[0].toMap()["name"], "biology");
  EXPECT_EQ(menu[1].toMap()["name"], "Spanish");
  const QVariantList zoo = menu[2].toMap()["children"].toList();
  ASSERT_EQ(zoo.size(), 2);
  EXPECT_EQ(zoo[0].toMap()["name"], "apes");
  EXPECT_EQ(zoo[1].toMap()["name"], "Birds");
}

TEST_F(InsightsFixture, AFailedDeckLoadIsTriedAgainAndASuccessIsNot) {
  core->decks_answer = std::unexpected(std::string("disk I/O error"));
  model.loadDecksIfNeeded();
  ASSERT_TRUE(idle());
  core->decks_answer = std::vector{deck("A", "Bio")};
  model.loadDecksIfNeeded();
  ASSERT_TRUE(idle());
  model.loadDecksIfNeeded();
  ASSERT_TRUE(idle());
  // Three calls make two reads: the first fails, the second succeeds, and the third finds the
  // decks already loaded.
  EXPECT_EQ(core->count("decks"), 2);
  EXPECT_EQ(model.scope_menu().size(), 1);

  core->open = false;
  // This new model has loaded nothing yet, so the unchanged count shows that the closed database
  // stopped the read, not the loaded-once rule.
  InsightsViewModel closed{core, stats_core, &pool};
  closed.loadDecksIfNeeded();
  EXPECT_EQ(core->count("decks"), 2);
}

// The index status shown is the whole library's: the library's tiles bring
// it from their own walk; a deck's tiles read it apart.
TEST_F(InsightsFixture, TheStatusShownIsTheLibrarysWhateverTheScope) {
  // The two statuses differ so that the number shown reveals its source: 9 from the library, 1
  // from the scope.
  core->status = facade::FfiKbIndexStatus{9, 10, true};
  core->scope_status = facade::FfiKbIndexStatus{1, 2, true};
  model.selectScope("A");
  ASSERT_TRUE(idle());
  EXPECT_EQ(core->count("status"), 1);
  EXPECT_EQ(model.kb_status()->indexed, 9);

  core->scope_status.reset();
  core->status = facade::FfiKbIndexStatus{4, 10, true};
  model.selectScope(QString());
  ASSERT_TRUE(idle());
  // The empty scope string reaches the core as no deck at all, not as a deck with an empty id.
  EXPECT_EQ(core->tile_scopes.back(), std::nullopt);
  EXPECT_EQ(core->count("status"), 1);  // no second read
  EXPECT_EQ(model.kb_status()->indexed, 4);
}

TEST_F(InsightsFixture, AFailingTileReadKeepsTheOldTiles) {
  core->status = facade::FfiKbIndexStatus{5, 10, true};
  // Six cards meet the five-card floor for topics, so this one entry is enough for the "tiles"
  // state.
  core->topics = std::vector<facade::FfiTopicInsight>{{"Cells", 6, 5.0, 0.5, 0, 0, 0}};
  model.loadTile();
  ASSERT_TRUE(idle());
  EXPECT_EQ(model.tile_state(), "tiles");

  // The status changes in the same load in which the question types fail. The load publishes as a
  // whole or not at all, so the model must keep 5 indexed rather than take 9.
  core->status = facade::FfiKbIndexStatus{9, 10, true};
  core->types = std::unexpected(std::string("disk I/O error"));
  model.loadTile();
  // Checked before the event loop runs again: the flag is set by the call itself, not by the
  // worker.
  EXPECT_TRUE(model.is_loading_tile());
  ASSERT_TRUE(idle());
  EXPECT_FALSE(model.is_loading_tile());
  EXPECT_EQ(model.tile_error(), "disk I/O error");
  EXPECT_EQ(model.kb_status()->indexed, 5);
  EXPECT_EQ(model.topic_insights().size(), 1u);

  core->open = false;
  model.loadTile();
  // There is no wait before this check, because a closed database is reported within the call.
  EXPECT_EQ(model.tile_error(), "Database not initialized");
}

TEST_F(InsightsFixture, ForecastStatesAndTheNoDatabaseText) {
  core->forecast = facade::FfiRetentionForecast{{{0, 0.95, 0}, {7, 0.625, 0}}, {}, 0.8, std::nullopt};
  model.appearForecast();
  EXPECT_EQ(model.forecast_state(), "loading");
  ASSERT_TRUE(idle());
  EXPECT_EQ(model.forecast_state(), "forecast");
  // The expected weekday comes from the fixed clock plus the last point's 7 days, in the default
  // locale, so the check holds whatever language the machine uses.
  const QString weekday = QLocale().dayName(kNow.date().addDays(7).dayOfWeek(), QLocale::LongFormat);
  EXPECT_EQ(model.forecast_summary(), "Retention holds at 63% through " + weekday +
                                          QString::fromUtf8(" \u2014 nothing crosses your fade threshold."));
  ASSERT_EQ(model.forecast_points().size(), 2);
  // Chart points are percentages without rounding, 0.625 becoming 62.5, while the sentence rounds
  // the same value to 63.
  EXPECT_DOUBLE_EQ(model.forecast_points()[1].toMap()["y"].toDouble(), 62.5);
  model.appearForecast();  // loaded once: no second load
  ASSERT_TRUE(idle());
  EXPECT_EQ(core->count("forecast"), 1);

  core->forecast = std::unexpected(std::string("disk I/O error"));
  // loadForecast() is used because appearForecast() would not load a second time.
  model.loadForecast();
  ASSERT_TRUE(idle());
  EXPECT_EQ(model.forecast_state(), "forecast");  // the older forecast stays

  core->open = false;
  // A new model has no older forecast to fall back on, so here the failure becomes the visible
  // state.
  InsightsViewModel closed{core, stats_core, &pool};
  closed.loadForecast();
  EXPECT_EQ(closed.forecast_error(), "Database not initialized");
  EXPECT_EQ(closed.forecast_state(), "failed");
}

TEST_F(InsightsFixture, OnlyTheNewestTileLoadPublishes) {
  std::promise<void> slow;
  core->status = facade::FfiKbIndexStatus{1, 10, true};
  // The gate holds the first status read until the promise is set. A deck scope reads the status
  // separately, so the load for "old" stops there.
  core->status_gates.push_back(slow.get_future().share());
  model.selectScope("old");
  // The old load must have reached its gated read before the answer changes and the second load
  // starts; otherwise the new load could take the gate instead.
  ASSERT_TRUE(QTest::qWaitFor([&] { return core->count("status") == 1; }, 5000));
  core->status = facade::FfiKbIndexStatus{9, 10, true};
  model.selectScope("new");
  // Waits for the published status rather than for idle(), since the old load is still held at
  // this point.
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.kb_status().has_value(); }, 5000));
  EXPECT_EQ(model.kb_status()->indexed, 9);
  // The loading flag belongs to the newest load, so it clears although the old one has not
  // finished.
  EXPECT_FALSE(model.is_loading_tile());
  slow.set_value();
  ASSERT_TRUE(idle());
  EXPECT_EQ(model.kb_status()->indexed, 9);  // the old scope's answer is dropped
}

// At sign-in the learner's rows become the account's: every load and the
// index build must ask for the user signed in when it starts.
TEST_F(InsightsFixture, EveryLoadIsOfTheUserSignedInWhenItStarts) {
  const std::string account = "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B";
  // An empty list has to fail explicitly, because std::all_of is true for an empty range and would
  // pass even if nothing had been asked.
  const auto all_of = [&](const std::string& user) {
    std::lock_guard lock(core->mutex);
    return !core->users.empty() &&
           std::all_of(core->users.begin(), core->users.end(), [&](const std::string& u) { return u == user; });
  };
  session.sign_in(account);
  core->steps = {facade::FfiKbIndexStepResult{1, 0, std::nullopt}};
  model.appearOverview();
  model.appearForecast();
  model.startKbIndexBuild();
  ASSERT_TRUE(step_done());
  ASSERT_TRUE(idle());
  // Each kind of call must have happened at least once; otherwise the check on users could pass
  // without covering it.
  for (const char* call : {"decks", "tiles", "forecast", "weakSpots", "step"}) EXPECT_GE(core->count(call), 1) << call;
  EXPECT_TRUE(all_of(account)) << ::testing::PrintToString(core->users);

  session.sign_out();
  {
    std::lock_guard lock(core->mutex);
    // Forgets the calls made while signed in, so the second check covers just the loads started
    // after signing out, which must ask for "local".
    core->users.clear();
  }
  model.loadTile();
  model.loadForecast();
  model.loadWeakSpots();
  ASSERT_TRUE(idle());
  EXPECT_TRUE(all_of("local")) << ::testing::PrintToString(core->users);
}

TEST_F(InsightsFixture, TheBuildLoopStepsPausesAndEnds) {
  // The first step leaves 20 cards and so leads to a pause and another step. The second leaves 0
  // and ends the run.
  core->steps = {facade::FfiKbIndexStepResult{10, 20, std::nullopt}, facade::FfiKbIndexStepResult{20, 0, std::nullopt}};
  model.startKbIndexBuild();
  model.startKbIndexBuild();  // one run at a time
  EXPECT_TRUE(model.is_kb_index_running());
  ASSERT_TRUE(step_done());
  EXPECT_EQ(core->count("step"), 1);
  ASSERT_TRUE(pause->pending);
  // The loop asks for one second between steps. The pause is fired by hand, so the test does not
  // wait that long.
  EXPECT_EQ(pause->pauses, std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(1000)});
  pause->fire();
  ASSERT_TRUE(step_done());
  EXPECT_FALSE(model.is_kb_index_running());
  EXPECT_EQ(core->count("step"), 2);
  // The final step schedules no further pause, so the count stays at one.
  EXPECT_EQ(pause->pauses.size(), 1u);
  EXPECT_EQ(core->count("tiles"), 2);  // one tile refresh per step
  // Lets notifications still in the event queue arrive before they are counted.
  QCoreApplication::processEvents();
  EXPECT_EQ(index_updates, 2);
  EXPECT_EQ(model.halt_state(), KbIndexHaltState::none);
  EXPECT_EQ(route_asks, 1);  // the route is asked once per run
  EXPECT_EQ(core->step_providers, (std::vector<std::string>{"gateway", "gateway"}));
}

TEST_F(InsightsFixture, HowARunStops) {
  using H = KbIndexHaltState;
  struct Case {
    const char* name;
    insights::CoreResult<facade::FfiKbIndexStepResult> step;
    H halt;
    int updates;
  };
  // An update is posted when a step returns an answer, even with nothing applied. A step that
  // fails outright posts none, hence the 0 in the last case.
  const std::vector<Case> cases = {
      {"budget", facade::FfiKbIndexStepResult{10, 5, "budget"}, H::budgetReached, 1},
      {"Budget", facade::FfiKbIndexStepResult{10, 5, "Budget"}, H::transientError, 1},
      {"nothing applied", facade::FfiKbIndexStepResult{0, 5, std::nullopt}, H::transientError, 1},
      {"a failed step", std::unexpected(std::string("AI provider: 500")), H::transientError, 0},
  };
  for (const auto& c : cases) {
    // Each run counts from zero, because the fixture's counter carries over between cases.
    index_updates = 0;
    core->steps = {c.step};
    model.startKbIndexBuild();
    ASSERT_TRUE(step_done()) << c.name;
    QCoreApplication::processEvents();
    EXPECT_FALSE(model.is_kb_index_running()) << c.name;
    EXPECT_EQ(model.halt_state(), c.halt) << c.name;
    EXPECT_EQ(index_updates, c.updates) << c.name;
    EXPECT_FALSE(pause->pending) << c.name;
  }
  // A new run starts from no halt.
  core->steps = {facade::FfiKbIndexStepResult{1, 0, std::nullopt}};
  model.startKbIndexBuild();
  // Checked before the step can report back, so it is the start itself that clears the halt left
  // by the last case.
  EXPECT_EQ(model.halt_state(), H::none);
  ASSERT_TRUE(step_done());
}

// What the learner need not see fails: the deck menu, both weak-spot
// reads and a step of the index build. Each is a note in the log, which the
// Debug Log then counts as no error.
TEST_F(InsightsFixture, FailedReadsAndStepsAreNotesInTheLog) {
  // One unexpected value converts to the result type of each faked answer, so a single error text
  // serves the decks and both weak-spot reads.
  const auto failed = std::unexpected(std::string("disk I/O error"));
  core->decks_answer = failed;
  core->weak = failed;
  stats_core->weak_spot_answer = failed;
  core->steps = {std::unexpected(std::string("AI provider: 500"))};
  StatsViewModel* stats = model.stats_view_model();
  stats->load();
  // Waits on the stats model's own flags, since its load was started directly and not through the
  // insights model.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !stats->is_loading() && !stats->busy(); }, 5000));
  model.loadDecksIfNeeded();
  ASSERT_TRUE(idle());
  model.loadWeakSpots();
  ASSERT_TRUE(idle());
  model.startKbIndexBuild();
  ASSERT_TRUE(step_done());

  std::set<QString> contexts;
  for (const auto& entry : logger.entries()) {
    EXPECT_EQ(entry.level, app::LogLevel::info) << entry.context.toStdString() << ": " << entry.message.toStdString();
    contexts.insert(entry.context);
  }
  // The set folds repeated entries together, so this checks which operations wrote a note, not how
  // often.
  EXPECT_EQ(contexts, (std::set<QString>{"StatsViewModel::fetch_weak_spots", "InsightsViewModel::loadDecksIfNeeded",
                                         "InsightsViewModel::loadWeakSpots", "KbIndexBuild::step_finished"}));
  EXPECT_EQ(logger.error_count(), 0);
}

TEST_F(InsightsFixture, CancellingInThePauseEndsTheRunWithoutAnotherStep) {
  core->steps = {facade::FfiKbIndexStepResult{10, 20, std::nullopt}, facade::FfiKbIndexStepResult{20, 0, std::nullopt}};
  model.startKbIndexBuild();
  ASSERT_TRUE(step_done());
  ASSERT_TRUE(pause->pending);
  model.cancelKbIndexBuild();
  // Checked without waiting: cancelling in the pause takes effect within the call and also drops
  // the pending pause.
  EXPECT_FALSE(model.is_kb_index_running());
  EXPECT_FALSE(pause->pending);
  // Cancelling is not a halt, so the run leaves no budget or retry state behind.
  EXPECT_EQ(model.halt_state(), KbIndexHaltState::none);
  ASSERT_TRUE(idle());
  EXPECT_EQ(core->count("step"), 1);
}

TEST_F(InsightsFixture, CancellingDuringAStepLetsItFinishAndSendsNothingMore) {
  core->steps = {facade::FfiKbIndexStepResult{10, 20, std::nullopt}, facade::FfiKbIndexStepResult{20, 0, std::nullopt}};
  hold_steps();
  model.startKbIndexBuild();
  // step_done() cannot serve here, because the held step keeps the run from resting. The call
  // count shows that the step has begun.
  ASSERT_TRUE(QTest::qWaitFor([&] { return core->count("step") == 1; }, 5000));
  model.cancelKbIndexBuild();
  release->set_value();
  // Clears the released promise so that TearDown does not set it a second time.
  release.reset();
  ASSERT_TRUE(step_done());
  QCoreApplication::processEvents();
  EXPECT_FALSE(model.is_kb_index_running());
  EXPECT_EQ(index_updates, 1);  // the running step is still reported
  EXPECT_FALSE(pause->pending);
  // The finished step reported 20 cards remaining, which would normally lead to another step; the
  // cancellation overrides that.
  EXPECT_EQ(core->count("step"), 1);
}

// Signed out with no local model server set up, nothing can label cards:
// nothing runs, and the chip says what is needed and leads to the settings.
TEST_F(InsightsFixture, WithNoModelRouteNothingIndexesAndTheChipSaysWhatIsNeeded) {
  // The route names a local server, but this test writes no server to the settings file. The
  // missing setting, not the route's own contents, is what blocks the run.
  route = {"ollama", "http://127.0.0.1:11434", "", "llama3"};
  core->status = facade::FfiKbIndexStatus{0, 40, true};
  model.loadTile();
  ASSERT_TRUE(idle());
  model.startKbIndexBuild();
  EXPECT_FALSE(model.is_kb_index_running());
  ASSERT_TRUE(idle());
  EXPECT_EQ(core->count("step"), 0);
  EXPECT_EQ(model.status_chip()["kind"], "setup");
  EXPECT_EQ(model.kb_index_halt_state(), "noModel");
  // The spy has to exist before the call, as it records just the signals sent after it is made.
  QSignalSpy asked(&model, &InsightsViewModel::aiProviderSettingsRequested);
  model.openAiProviderSettings();
  EXPECT_EQ(asked.count(), 1);
}

// A learner without an account who set up a local model server indexes
// through it, as card generation does.
TEST_F(InsightsFixture, ALocalModelServerTheLearnerSetUpBuildsTheIndex) {
  QFile file(settings_file());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // These are the settings that mark the local server as set up by the learner. Keys under
  // [General] are the ones QSettings reads without a group name.
  file.write("[General]\nai_base_url=http://127.0.0.1:11434\nai_model=llama3\n");
  // Closing flushes the text to disk before the model looks the settings up.
  file.close();
  route = {"ollama", "http://127.0.0.1:11434", "", "llama3"};
  core->status = facade::FfiKbIndexStatus{0, 40, true};
  core->steps = {facade::FfiKbIndexStepResult{40, 0, std::nullopt}};
  model.loadTile();
  ASSERT_TRUE(idle());
  model.startKbIndexBuild();
  EXPECT_TRUE(model.is_kb_index_running());
  ASSERT_TRUE(step_done());
  EXPECT_EQ(core->step_providers, (std::vector<std::string>{"ollama"}));
  EXPECT_EQ(model.kb_index_halt_state(), "none");
}

TEST_F(InsightsFixture, TheFirstAutomaticBuildAsksOnceBeforeCardTextLeaves) {
  core->status = facade::FfiKbIndexStatus{0, 40, true};
  model.loadTile();
  ASSERT_TRUE(idle());
  // The automatic start asks for consent first, whereas the other tests call startKbIndexBuild()
  // and get no question.
  model.startAutomaticKbIndexBuild();
  EXPECT_TRUE(model.needs_index_consent());
  EXPECT_FALSE(model.is_kb_index_running());
  ASSERT_TRUE(idle());
  EXPECT_EQ(core->count("step"), 0);

  core->steps = {facade::FfiKbIndexStepResult{40, 0, std::nullopt}};
  // Agreeing starts the build by itself; no second start call is needed.
  model.answerIndexConsent(true);
  EXPECT_FALSE(model.needs_index_consent());
  ASSERT_TRUE(step_done());
  EXPECT_EQ(core->count("step"), 1);
  // A separate QSettings object reads the file again, which shows that the consent was stored and
  // not just remembered by the model.
  EXPECT_TRUE(QSettings(settings_dir.filePath("settings.ini"), QSettings::IniFormat)
                  .value("travik.insights.indexConsent")
                  .toBool());
  // Agreed once: later showings build without asking.
  core->steps = {facade::FfiKbIndexStepResult{1, 0, std::nullopt}};
  model.startAutomaticKbIndexBuild();
  EXPECT_FALSE(model.needs_index_consent());
  ASSERT_TRUE(step_done());
  EXPECT_EQ(core->count("step"), 2);
}

TEST_F(InsightsFixture, ADeclinedIndexRunsNothingAndPromisesNothing) {
  core->status = facade::FfiKbIndexStatus{0, 40, true};
  model.loadTile();
  ASSERT_TRUE(idle());
  model.startAutomaticKbIndexBuild();
  model.answerIndexConsent(false);
  // The second automatic start must neither ask again nor run, so the refusal is remembered as an
  // answer.
  model.startAutomaticKbIndexBuild();
  EXPECT_FALSE(model.needs_index_consent());
  ASSERT_TRUE(idle());
  EXPECT_EQ(core->count("step"), 0);
  // All 40 cards are still unindexed, yet no progress chip shows, since no indexing will follow.
  EXPECT_EQ(model.status_chip()["kind"], "none");
}

TEST_F(InsightsFixture, ACardChangeRefreshesOnlyTheWeakSpots) {
  facade::FfiWeakSpotsReport report;
  report.weak_decks = {{"d1", "<b>Bio</b>", 3, 10}};
  core->weak = report;
  // Nothing to hand the map before the report is read.
  EXPECT_FALSE(ui::shared_weak_spots_of(model.weak_spots_value()));
  events.post(app::notification_name::cardMutated);
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.weak_spots_report().has_value(); }, 5000));
  ASSERT_TRUE(idle());
  // The complete call list is compared, so a refresh of the tiles, decks or forecast would fail
  // here.
  EXPECT_EQ(core->calls, std::vector<std::string>{"weakSpots"});
  // The one read also serves the stats model, which receives the same report.
  EXPECT_EQ(model.stats_view_model()->weak_spot_report()->weak_decks.size(), 1u);
  // With no topics loaded, the hardest slot falls back to the weak deck from this report. Its name
  // keeps the markup as plain characters.
  EXPECT_EQ(model.tile_rows()[0].toMap()["name"], "<b>Bio</b>");
  // The map is handed the report this one read.
  const auto shared = ui::shared_weak_spots_of(model.weak_spots_value());
  ASSERT_TRUE(shared);
  EXPECT_EQ(*shared, report);
}

TEST_F(InsightsFixture, TheBrowseHandOffIsParkedOnceAndTheLastWins) {
  model.openInBrowser({{"topic", "Cells"}});
  EXPECT_EQ(model.segment(), "browse");
  model.selectSegment("overview");
  model.openInBrowser({{"cardId", "c7"}});
  EXPECT_EQ(model.segment(), "browse");
  // The later hand-off replaces the earlier filter whole; the two are not merged, so the topic is
  // gone.
  EXPECT_EQ(model.pending_browse_filter(), (QVariantMap{{"cardId", "c7"}}));
  model.clearPendingBrowseFilter();
  EXPECT_FALSE(model.has_pending_browse_filter());
  // A map without a recognised key parks nothing, so the browse view is not left with a filter it
  // cannot apply.
  model.openInBrowser({{"nothing", 1}});
  EXPECT_FALSE(model.has_pending_browse_filter());
}

}  // namespace
}  // namespace travik::features
