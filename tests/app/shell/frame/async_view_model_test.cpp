#include "app/shell/frame/async_view_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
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
  std::promise<Outcome<QString>> answer;
  std::shared_future<Outcome<QString>> future = answer.get_future().share();
  std::function<Outcome<QString>()> work() const {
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

struct AsyncViewModelTest : ::testing::Test {
  void SetUp() override {
    test::ensure_qt_application();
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
  ASSERT_TRUE(wait_until([&] { return !model.busy(); }));
  EXPECT_EQ(model.shown, "deck list after the rename");
  EXPECT_EQ(busy.count(), 2);  // on once, off once
}

TEST_F(AsyncViewModelTest, AnActionIsNeverSupersededByALoad) {
  ProbeViewModel model(&pool);
  Gate save, load;
  model.save(save);
  model.load(load);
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
  EXPECT_EQ(model.error(), "");
  next.answer.set_value(QString("ok"));
  ASSERT_TRUE(wait_until([&] { return !model.busy(); }));
  EXPECT_EQ(model.shown, "ok");
}

TEST_F(AsyncViewModelTest, AModelGoneBeforeItsWorkEndsHearsNothing) {
  auto model = std::make_unique<ProbeViewModel>(&pool);
  Gate gate;
  model->load(gate);
  model.reset();
  gate.answer.set_value(QString("late"));
  pool.waitForDone();
  test::process_events();  // a delivery to the gone model would crash here
  SUCCEED();
}

}  // namespace
}  // namespace travik::app
