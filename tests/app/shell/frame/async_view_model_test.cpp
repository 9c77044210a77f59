/*
 * Exercises how AsyncViewModel runs work on a pool and brings outcomes back to the main thread.
 * Each test holds work open with gates and answers them in a chosen order, which makes races
 * between loads repeatable. The probe models store what is delivered, so a test can tell an
 * outcome that was applied from one that was dropped as superseded. Outcomes arrive only while the
 * event loop runs, hence the waiting between an answer and the checks on it.
 */
#include "app/shell/frame/async_view_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStringList>
#include <QThreadPool>
#include <future>
#include <memory>

#include "app/shell/frame/work_pools.h"
#include "tests/app/shell/frame/wait_until.h"
#include "tests/app/shell/qt_application.h"

namespace travik::app {
namespace {

using test::wait_until;

// Work that waits until the test lets it answer.
struct Gate {
  // A promise takes one answer, so each piece of work needs a gate of its own. It must stay
  // declared before `future`, whose initializer reads it.
  std::promise<Outcome<QString>> answer;
  // Shared rather than plain, because the lambda in work() is stored in a std::function and must
  // be copyable.
  std::shared_future<Outcome<QString>> future = answer.get_future().share();
  std::function<Outcome<QString>()> work() const {
    // Captures a copy of the future instead of `this`, so the work does not depend on the Gate's
    // lifetime. get() blocks the pool thread until the answer is set.
    return [future = future] { return future.get(); };
  }
};

// A screen's model with one load and one action.
class ProbeViewModel : public AsyncViewModel {
 public:
  explicit ProbeViewModel(QThreadPool* pool) : AsyncViewModel(nullptr, pool) {}
  void load(const Gate& gate) {
    run_load<QString>(gate.work(), [this](QString& value) { shown = value; });
  }
  void save(const Gate& gate) {
    run_action<QString>(gate.work(), [this](QString& value) { saved = value; });
  }
  QString shown;
  QString saved;
};

// A screen's model with two independent loads: a map and the details of
// one of its parts.
class MapProbeViewModel : public AsyncViewModel {
 public:
  explicit MapProbeViewModel(QThreadPool* pool) : AsyncViewModel(nullptr, pool) {}
  void load_map(const Gate& gate) {
    // This overload names the kind of load, so only a newer load of the same kind supersedes it.
    // The last callback hears the failure of a load that is still current.
    run_load<QString>(
        map_load_, gate.work(), [this](QString& value) { map = value; },
        [this](const QString& problem) { map_failures.append(problem); });
  }
  void load_detail(const Gate& gate) {
    run_load<QString>(detail_load_, gate.work(), [this](QString& value) { detail = value; });
  }
  // Makes the running detail load stale without starting another; its worker still runs to the
  // end.
  void close_detail() { supersede(detail_load_); }
  bool map_loading() const { return loading(map_load_); }
  bool detail_loading() const { return loading(detail_load_); }
  QString map;
  QString detail;
  QStringList map_failures;

 private:
  LoadKind map_load_;
  LoadKind detail_load_;
};

struct AsyncViewModelTest : ::testing::Test {
  void SetUp() override {
    test::ensure_qt_application();
    // Every open gate occupies a thread. The tests hold up to three at once, and with a single
    // thread a newer load could not answer while an older one waits.
    pool.setMaxThreadCount(4);
  }
  void TearDown() override { pool.waitForDone(); }
  travik::app::WaitingPool pool;
};

TEST_F(AsyncViewModelTest, ALoadSupersededByANewerOneIsDroppedEvenWhenItAnswersLast) {
  ProbeViewModel model(&pool);
  QSignalSpy busy(&model, &AsyncViewModel::busyChanged);
  Gate older, newer;
  model.load(older);
  model.load(newer);
  EXPECT_TRUE(model.busy());

  newer.answer.set_value(QString("deck list after the rename"));
  ASSERT_TRUE(wait_until([&] { return model.shown == "deck list after the rename"; }));
  EXPECT_TRUE(model.busy());  // the older load still runs

  older.answer.set_value(QString("deck list before the rename"));
  // Busy also covers superseded work, so its fall shows that the older outcome has come back and
  // been discarded. Checking `shown` before that would prove nothing.
  ASSERT_TRUE(wait_until([&] { return !model.busy(); }));
  EXPECT_EQ(model.shown, "deck list after the rename");
  EXPECT_EQ(busy.count(), 2);  // on once, off once
}

TEST_F(AsyncViewModelTest, AnActionIsNeverSupersededByALoad) {
  ProbeViewModel model(&pool);
  Gate save, load;
  model.save(save);
  model.load(load);
  // The load is answered first, so that a newer load completes while the action is still waiting.
  load.answer.set_value(QString("loaded"));
  save.answer.set_value(QString("saved"));
  ASSERT_TRUE(wait_until([&] { return !model.busy(); }));
  EXPECT_EQ(model.saved, "saved");
  EXPECT_EQ(model.shown, "loaded");
}

TEST_F(AsyncViewModelTest, AFailureShowsItsTextUntilTheNextCall) {
  ProbeViewModel model(&pool);
  Gate failing;
  model.load(failing);
  failing.answer.set_value(std::unexpected(QString("Database not available")));
  ASSERT_TRUE(wait_until([&] { return !model.busy(); }));
  EXPECT_EQ(model.error(), "Database not available");
  EXPECT_EQ(model.shown, "");

  Gate next;
  model.load(next);
  // The old error is cleared as soon as the load starts: the gate is still shut and no event has
  // been processed since.
  EXPECT_EQ(model.error(), "");
  next.answer.set_value(QString("ok"));
  ASSERT_TRUE(wait_until([&] { return !model.busy(); }));
  EXPECT_EQ(model.shown, "ok");
}

TEST_F(AsyncViewModelTest, ANewerLoadOfOneKindNeverDropsAnotherKindsOutcome) {
  MapProbeViewModel model(&pool);
  Gate map, detail, newer_map;
  model.load_map(map);
  model.load_detail(detail);
  model.load_map(newer_map);  // supersedes the first map, not the detail
  EXPECT_TRUE(model.map_loading());
  EXPECT_TRUE(model.detail_loading());

  detail.answer.set_value(QString("the cluster's cards"));
  ASSERT_TRUE(wait_until([&] { return model.detail == "the cluster's cards"; }));
  EXPECT_FALSE(model.detail_loading());
  EXPECT_TRUE(model.map_loading());

  newer_map.answer.set_value(QString("map after the import"));
  ASSERT_TRUE(wait_until([&] { return model.map == "map after the import"; }));
  EXPECT_FALSE(model.map_loading());

  // The older map answers last, and fails: neither its text nor its error shows.
  map.answer.set_value(std::unexpected(QString("Database not available")));
  // Waits for the stale failure itself to come back; both kinds stopped loading before it was
  // answered.
  ASSERT_TRUE(wait_until([&] { return !model.busy(); }));
  EXPECT_EQ(model.map, "map after the import");
  EXPECT_EQ(model.detail, "the cluster's cards");
  EXPECT_EQ(model.error(), "");
  EXPECT_TRUE(model.map_failures.isEmpty());

  // The newest map failing is heard.
  Gate failing_map;
  model.load_map(failing_map);
  failing_map.answer.set_value(std::unexpected(QString("Database not available")));
  ASSERT_TRUE(wait_until([&] { return !model.busy(); }));
  EXPECT_FALSE(model.map_loading());
  EXPECT_EQ(model.error(), "Database not available");
  EXPECT_EQ(model.map_failures, QStringList{"Database not available"});
  // A failed load leaves the last good value in place.
  EXPECT_EQ(model.map, "map after the import");
}

TEST_F(AsyncViewModelTest, ASupersededKindDropsItsRunningLoadAndTakesTheNextOne) {
  MapProbeViewModel model(&pool);
  Gate closed, map;
  model.load_detail(closed);
  model.load_map(map);
  model.close_detail();
  // Takes effect at once, although the worker is still blocked on its gate; the kind's loading
  // flag follows the current load, not the running thread.
  EXPECT_FALSE(model.detail_loading());
  EXPECT_TRUE(model.map_loading());  // another kind runs on
  closed.answer.set_value(QString("details of the closed cluster"));
  map.answer.set_value(QString("map"));
  ASSERT_TRUE(wait_until([&] { return !model.busy(); }));
  // Both outcomes are back by now, so an empty detail means the closed one was dropped.
  EXPECT_EQ(model.detail, "");
  EXPECT_EQ(model.map, "map");

  Gate reopened;
  model.load_detail(reopened);
  EXPECT_TRUE(model.detail_loading());
  reopened.answer.set_value(QString("details of the reopened cluster"));
  ASSERT_TRUE(wait_until([&] { return !model.busy(); }));
  EXPECT_EQ(model.detail, "details of the reopened cluster");
}

TEST_F(AsyncViewModelTest, AModelGoneBeforeItsWorkEndsHearsNothing) {
  auto model = std::make_unique<ProbeViewModel>(&pool);
  auto map_model = std::make_unique<MapProbeViewModel>(&pool);
  Gate gate, map, detail;
  model->load(gate);
  map_model->load_map(map);
  map_model->load_detail(detail);
  map.answer.set_value(QString("map"));  // its delivery may still be queued
  // Both models go while two gates are still shut, so that work finishes with no model to report
  // to.
  model.reset();
  map_model.reset();
  gate.answer.set_value(QString("late"));
  detail.answer.set_value(QString("late"));
  // The order matters: once the workers are done, whatever they post is already queued, and
  // processing events then runs it. The other way round, a late post could go unnoticed.
  pool.waitForDone();
  test::process_events();  // a delivery to a gone model or its kinds would crash here
  SUCCEED();
}

}  // namespace
}  // namespace travik::app
