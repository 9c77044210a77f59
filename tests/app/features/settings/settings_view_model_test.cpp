// The study preferences over a recording store: one save per burst of
// edits, none after a load, one on reset, a pending edit kept when the
// screen goes, a screen opened while the last one's save runs reading it,
// and the weight fitting's summary and refusals.
#include "app/features/settings/settings_view_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <condition_variable>
#include <mutex>

#include "tests/app/shell/frame/wait_until.h"
#include "tests/app/shell/qt_application.h"

namespace travik::features::settings {
namespace {

using facade::FfiOptimizeResult;
using facade::FfiUserPreferences;

// An in-memory store that records what the view model asks of it. The view model calls it from a
// pool thread while the test looks on, hence the mutex. Tests touch the public fields directly
// when no task is running, and use the locking accessors while one may be.
class RecordingStore : public PreferencesStore {
 public:
  StoreResult<FfiUserPreferences> get() override {
    std::lock_guard lock(mutex_);
    if (!load_error.isEmpty()) return std::unexpected(load_error);
    return stored;
  }
  StoreResult<void> update(const FfiUserPreferences& prefs) override {
    std::unique_lock lock(mutex_);
    // Counted before the wait, so a test can tell that a write has entered the store while it is
    // still held there.
    ++writes_begun_;
    // Waiting gives up the mutex, so get() stays free to answer with the old value during a held
    // write. That is how a load that fails to wait for the write would be caught.
    released_.wait(lock, [&] { return !writes_held_; });
    // Every attempt is recorded, even one that then fails; stored changes only on success.
    updates.push_back(prefs);
    if (!save_error.isEmpty()) return std::unexpected(save_error);
    stored = prefs;
    return {};
  }
  StoreResult<FfiOptimizeResult> optimize() override {
    std::lock_guard lock(mutex_);
    ++optimizations;
    if (!optimize_error.isEmpty()) return std::unexpected(optimize_error);
    return optimized;
  }
  StoreResult<void> reset_weights() override { return {}; }

  size_t update_count() {
    std::lock_guard lock(mutex_);
    return updates.size();
  }
  int writes_begun() {
    std::lock_guard lock(mutex_);
    return writes_begun_;
  }
  // While held, a write waits inside the store (a slow disk).
  void hold_writes() {
    std::lock_guard lock(mutex_);
    writes_held_ = true;
  }
  void release_writes() {
    {
      std::lock_guard lock(mutex_);
      writes_held_ = false;
    }
    // Notified after the lock is gone, so the woken writer can take the mutex at once.
    released_.notify_all();
  }
  FfiUserPreferences stored_now() {
    std::lock_guard lock(mutex_);
    return stored;
  }

  FfiUserPreferences stored = SettingsViewModel::defaults();
  std::vector<FfiUserPreferences> updates;
  QString load_error, save_error, optimize_error;
  FfiOptimizeResult optimized;
  int optimizations = 0;

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool writes_held_ = false;
  int writes_begun_ = 0;
};

// Every view model of a test shares one store and one single-threaded pool, so their loads and
// saves run in the order they were queued, even across two screens.
struct SettingsFixture : ::testing::Test {
  std::shared_ptr<RecordingStore> store = std::make_shared<RecordingStore>();
  bool core_open = true;
  // What the application's services give every settings screen.
  QThreadPool ordered;

  void SetUp() override {
    app::test::ensure_qt_application();
    ordered.setMaxThreadCount(1);
  }
  void TearDown() override {
    // Must come before waitForDone: a test that stopped with writes held would otherwise leave the
    // worker waiting, and this wait would never end.
    store->release_writes();
    ordered.waitForDone();
  }
  std::unique_ptr<SettingsViewModel> make() {
    // Looks at core_open and store when it is called, so a test can change either. A null store
    // stands for a database that is not open.
    return std::make_unique<SettingsViewModel>(
        [this]() -> std::shared_ptr<PreferencesStore> { return core_open ? store : nullptr; }, &ordered);
  }
  static void settle(SettingsViewModel& vm) {
    // A failed assertion here leaves only this helper; the test goes on and reports its own checks
    // too.
    ASSERT_TRUE(app::test::wait_until([&] { return !vm.busy(); }));
  }
};

TEST_F(SettingsFixture, StartsWithTheDefaultsAndALoadWritesNothing) {
  auto vm = make();
  EXPECT_EQ(vm->new_cards_per_day(), 20);
  EXPECT_EQ(vm->max_reviews_per_day(), 200);
  EXPECT_EQ(vm->learning_steps(), "1, 10");
  EXPECT_EQ(vm->relearning_steps(), "10");
  EXPECT_EQ(vm->graduating_interval(), 1);
  EXPECT_EQ(vm->easy_interval(), 4);
  EXPECT_DOUBLE_EQ(vm->desired_retention(), 0.9);
  EXPECT_EQ(vm->max_interval(), 36500);
  EXPECT_EQ(vm->leech_threshold(), 8);
  EXPECT_FALSE(vm->show_timer());

  store->stored.new_cards_per_day = 35;
  store->stored.learning_steps = "[2, 20, 120]";
  vm->load();
  settle(*vm);
  // Waits past the autosave delay, so that a save set off by filling in the loaded values would
  // have been recorded by now.
  QTest::qWait(SettingsViewModel::kAutosaveDelayMs + 150);
  EXPECT_EQ(vm->new_cards_per_day(), 35);
  EXPECT_EQ(vm->learning_steps(), "2, 20, 120");
  EXPECT_EQ(store->update_count(), 0u);
}

TEST_F(SettingsFixture, TypingAStepListKeyByKeySavesItOnceWhole) {
  auto vm = make();
  const QString typed = "1, 10, 60";
  for (int i = 1; i <= typed.size(); ++i) {
    // The nine prefixes come 30 ms apart, and some, such as "1,", are no valid list. Each edit has
    // to restart the wait, or an unfinished list like "1, 1" would be saved.
    vm->set_learning_steps(typed.left(i));
    QTest::qWait(30);
  }
  EXPECT_EQ(store->update_count(), 0u) << "nothing before the wait";
  ASSERT_TRUE(app::test::wait_until([&] { return store->update_count() > 0; }, 2000));
  settle(*vm);
  // A second full delay, to catch a save that comes after the first.
  QTest::qWait(SettingsViewModel::kAutosaveDelayMs + 100);
  ASSERT_EQ(store->update_count(), 1u);
  EXPECT_EQ(store->updates[0].learning_steps, "[1, 10, 60]");
}

TEST_F(SettingsFixture, AStepListThatIsNoListShowsTheHintAndIsNotSaved) {
  auto vm = make();
  vm->set_relearning_steps("ten");
  EXPECT_EQ(vm->relearning_steps_error(), "Enter minutes separated by commas, e.g. 1, 10");
  vm->set_new_cards_per_day(5);
  // Saves at once instead of waiting for the autosave. The bad list does not block the save: the
  // other field goes out, with the stored form of the last list that could be read.
  vm->save();
  settle(*vm);
  ASSERT_FALSE(store->updates.empty());
  EXPECT_EQ(store->updates.back().relearning_steps, "[10]") << "the last good list";
  EXPECT_EQ(store->updates.back().new_cards_per_day, 5);
}

TEST_F(SettingsFixture, ResetSavesTheDefaultsOnce) {
  // Both values differ from the defaults, so the save and the shown list prove that the reset
  // replaced what was loaded.
  store->stored.new_cards_per_day = 50;
  store->stored.learning_steps = "[5]";
  auto vm = make();
  vm->load();
  settle(*vm);
  vm->resetToDefaults();
  settle(*vm);
  // Resetting changes many fields; none of those changes may start an autosave after the reset's
  // own save.
  QTest::qWait(SettingsViewModel::kAutosaveDelayMs + 100);
  ASSERT_EQ(store->update_count(), 1u);
  EXPECT_EQ(store->updates[0], SettingsViewModel::defaults());
  EXPECT_EQ(store->updates[0].learning_steps, "[1, 10]");
  EXPECT_EQ(store->updates[0].relearning_steps, "[10]");
  EXPECT_EQ(vm->learning_steps(), "1, 10");
}

TEST_F(SettingsFixture, APendingEditIsSavedWhenTheScreenGoesAndBeforeALoad) {
  {
    auto vm = make();
    vm->set_new_cards_per_day(5);
  }
  // The view model is already gone here. Its destructor queued the write, which the pool finishes
  // on its own.
  ASSERT_TRUE(app::test::wait_until([&] { return store->update_count() == 1; }, 2000));
  EXPECT_EQ(store->updates[0].new_cards_per_day, 5);

  auto vm = make();
  vm->set_max_reviews_per_day(90);
  // The edit is still waiting for its autosave. Without being written first, it would be replaced
  // by the stored 200.
  vm->load();
  settle(*vm);
  EXPECT_EQ(vm->max_reviews_per_day(), 90) << "the load read the edit it wrote first";
  EXPECT_EQ(store->stored.max_reviews_per_day, 90);
}

// The learner edits, leaves the tab and comes back while that edit is
// still being written: the new screen shows it, and its own edit keeps
// both. How the first screen's save got under way differs per case.
TEST_F(SettingsFixture, AScreenOpenedWhileTheLastOnesSaveRunsReadsItsEdit) {
  struct Case {
    const char* name;
    // Brings the first screen to the point where its save is under way, against a store whose
    // writes are held.
    std::function<void(SettingsViewModel&, RecordingStore&)> leave;
  };
  const std::vector<Case> cases = {
      {"left before the autosave: the edit is flushed",
       [](SettingsViewModel& first, RecordingStore&) {
         first.set_new_cards_per_day(5);
         first.flush();
       }},
      {"left while the autosave writes",
       [](SettingsViewModel& first, RecordingStore& store) {
         first.set_new_cards_per_day(5);
         // The autosave has to be inside the store before the second screen opens; otherwise this
         // would be the same as the first case.
         ASSERT_TRUE(app::test::wait_until([&] { return store.writes_begun() == 1; }, 2000));
       }},
      {"edited again while the autosave writes, then left",
       [](SettingsViewModel& first, RecordingStore& store) {
         first.set_new_cards_per_day(10);
         ASSERT_TRUE(app::test::wait_until([&] { return store.writes_begun() == 1; }, 2000));
         // The write of 10 is stuck in the store, so the 5 must be queued behind it. The second
         // screen has to read 5, not the 10 in between.
         first.set_new_cards_per_day(5);
         first.flush();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store = std::make_shared<RecordingStore>();
    // Held before the first screen exists, so its very first write already blocks.
    store->hold_writes();
    auto first = make();
    c.leave(*first, *store);
    auto second = make();
    // Queued behind the held write, so it can finish only after the release. If it read at once,
    // it would see the default 20.
    second->load();
    // A load that does not wait for the write in flight finishes meanwhile.
    QTest::qWait(100);
    store->release_writes();
    settle(*second);
    EXPECT_EQ(second->new_cards_per_day(), 5);

    second->set_max_reviews_per_day(90);
    // A save writes the whole set of preferences, so the second screen must have loaded the 5 or
    // it would put the old value back along with its 90.
    second->flush();
    // The first screen goes last and has nothing left to save; writing its older copy here would
    // undo the 90.
    first.reset();
    settle(*second);
    ordered.waitForDone();
    EXPECT_EQ(store->stored_now().new_cards_per_day, 5);
    EXPECT_EQ(store->stored_now().max_reviews_per_day, 90);
  }
}

TEST_F(SettingsFixture, FailuresReadWithTheirPrefixesAndKeepTheValues) {
  auto vm = make();
  store->load_error = "Database error: disk I/O error";
  vm->load();
  settle(*vm);
  EXPECT_EQ(vm->error(), "Failed to load settings: Database error: disk I/O error");
  // A failed load leaves the defaults on the screen.
  EXPECT_EQ(vm->new_cards_per_day(), 20);

  store->save_error = "Database error: locked";
  vm->set_new_cards_per_day(25);
  vm->save();
  settle(*vm);
  EXPECT_EQ(vm->error(), "Failed to save settings: Database error: locked");
  // The edit stays on the screen after a failed save, so the learner does not have to type it
  // again.
  EXPECT_EQ(vm->new_cards_per_day(), 25);
}

// The save of a screen that is gone has nobody to show its failure: it
// becomes a warning, which the application keeps in its log.
TEST_F(SettingsFixture, AFailedSaveAfterTheScreenWentIsLogged) {
  // A message handler is a plain function pointer, so the lambda can capture nothing and needs
  // static variables. They are locked because the warning can come from the pool's thread.
  static std::mutex warnings_mutex;
  static QStringList warnings;
  {
    std::lock_guard lock(warnings_mutex);
    // Statics outlive the test, so a repeated run in the same process would still find the earlier
    // warning.
    warnings.clear();
  }
  const QtMessageHandler before =
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        std::lock_guard lock(warnings_mutex);
        if (type == QtWarningMsg) warnings << text;
      });
  store->save_error = "Database error: attempt to write a readonly database";
  {
    auto vm = make();
    vm->set_new_cards_per_day(5);
  }
  // The save must be over before the old handler is put back, or its warning would go there
  // instead.
  ordered.waitForDone();
  qInstallMessageHandler(before);
  EXPECT_EQ(store->update_count(), 1u);
  std::lock_guard lock(warnings_mutex);
  EXPECT_EQ(warnings, QStringList{"Failed to save settings: Database error: attempt to write a readonly database"});
}

// With a null store, each of these calls ends quietly: no error text, no write, and no fitting
// left marked as running.
TEST_F(SettingsFixture, WithoutTheDatabaseNothingHappensAndNothingIsSaid) {
  core_open = false;
  auto vm = make();
  vm->load();
  vm->set_new_cards_per_day(5);
  vm->save();
  vm->optimizeFsrsParameters();
  settle(*vm);
  EXPECT_EQ(vm->error(), "");
  EXPECT_FALSE(vm->is_optimizing());
  EXPECT_EQ(store->update_count(), 0u);
}

TEST_F(SettingsFixture, OptimizingRunsOnceAtATimeAndSummarisesTheFit) {
  store->optimized = {{}, 0.412, 0.356, 31, 250};
  auto vm = make();
  vm->optimizeFsrsParameters();
  // Both this call and the reset after it come while the first fit runs and are ignored. The
  // counter shows it for the fit; the summary shows it for the reset, whose own text would have
  // replaced it.
  vm->optimizeFsrsParameters();
  vm->resetFsrsParameters();
  // True as soon as the call returns, which is what lets the calls above be turned away.
  EXPECT_TRUE(vm->is_optimizing());
  settle(*vm);
  EXPECT_EQ(store->optimizations, 1);
  EXPECT_EQ(
      vm->optimize_summary(),
      QString::fromUtf8("Personalized from 250 reviews \u00b7 loss 0.412 \u2192 0.356 (\u221213.6%) over 31 epochs"));

  vm->resetFsrsParameters();
  settle(*vm);
  EXPECT_EQ(vm->optimize_summary(), "Reset to default FSRS parameters.");

  store->optimize_error = "Invalid input: Need at least 100 reviews to optimize (have 12)";
  vm->optimizeFsrsParameters();
  settle(*vm);
  // Shown as the store gave it, without a prefix like those of load and save, and the summary of
  // the earlier action is cleared.
  EXPECT_EQ(vm->error(), "Invalid input: Need at least 100 reviews to optimize (have 12)");
  EXPECT_EQ(vm->optimize_summary(), "");
}

}  // namespace
}  // namespace travik::features::settings
