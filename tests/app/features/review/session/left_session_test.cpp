// A session left before its last card, over a real database: whichever way
// it ends (End session, the screen or the window closing, the application
// quitting or being killed), its studied days count for the streak once,
// and the next day the streak goes on from it.
#include "app/features/review/facade_review_core.h"
#include "app/features/review/review_session_view_model.h"

#include <gtest/gtest.h>

#include <QThreadPool>

#include "tests/app/features/review/fake_blob_store.h"
#include "tests/app/shell/frame/wait_until.h"
#include "tests/app/shell/qt_application.h"
#include "tests/support/stored_stats.h"
#include "tests/support/temp_dir.h"
#include "tests/support/time_zone.h"

namespace travik::features {
namespace {

// How the session is left after one rating.
enum class Leaving { window_closed, end_session_then_screen_gone, left_twice };

class LeftSessionTest : public ::testing::TestWithParam<Leaving> {
 protected:
  void SetUp() override {
    app::test::ensure_qt_application();
    auto opened = facade::TravikDatabase::open(dir.file("travik.db"), (dir.path() / "media").string());
    ASSERT_TRUE(opened) << opened.error().display();
    db = *opened;
    auto prefs = db->get_preferences("local");
    ASSERT_TRUE(prefs);
    prefs->new_cards_per_day = 50;
    ASSERT_TRUE(db->update_preferences("local", *prefs));
    auto deck = db->create_deck("local", "Kanji", "");
    ASSERT_TRUE(deck);
    deck_id = QString::fromStdString(deck->id);
    for (int i = 0; i < 6; ++i) {
      ASSERT_TRUE(db->create_card(deck->id, "front " + std::to_string(i), "back", "basic"));
    }
  }
  void TearDown() override {
    vm.reset();
    pool.waitForDone();
  }

  ReviewSessionViewModel& open_session() {
    auto source = db;
    vm = std::make_unique<ReviewSessionViewModel>(
        ReviewSessionViewModel::Parts{.core = std::make_shared<review::FacadeReviewCore>([source] { return source; }),
                                      .settings = &settings,
                                      .clock = app::AppClock([this] { return clock_now; }),
                                      .pool = &pool});
    vm->set_deck_id(deck_id);
    vm->loadSession();
    EXPECT_TRUE(app::test::wait_until([&] { return !vm->is_loading(); }, 30'000));
    EXPECT_GE(vm->card()->card_count(), 2);
    return *vm;
  }

  void answer_one() {
    const int before = vm->summary()->reviewed_count();
    vm->card()->showAnswer();
    vm->rate("good");
    ASSERT_TRUE(app::test::wait_until(
        [&] { return vm->summary()->reviewed_count() == before + 1 && !vm->is_submitting(); }, 30'000));
  }

  // The stored row: these days lie in the past.
  facade::FfiUserStats stats() { return testing::stored_user_stats(*db, "local"); }

  void answer_at(const QTime& time) {
    clock_now.setTime(time);
    answer_one();
  }

  testing::ScopedTimeZone zone{"Europe/Berlin"};
  testing::TempDir dir;
  std::shared_ptr<facade::TravikDatabase> db;
  QString deck_id;
  travik::review::FakeBlobStore settings;
  QThreadPool pool;
  QDateTime clock_now = QDateTime(QDate(2024, 5, 1), QTime(21, 30), Qt::LocalTime);
  std::unique_ptr<ReviewSessionViewModel> vm;
};

TEST_P(LeftSessionTest, CountsItsDayOnceAndTheNextDayGoesOn) {
  const Leaving leaving = GetParam();
  open_session();
  answer_one();
  ASSERT_FALSE(vm->is_session_complete());
  if (leaving != Leaving::window_closed) {
    vm->leave();
    ASSERT_TRUE(app::test::wait_until([&] { return !vm->summary()->streak_result().isEmpty(); }, 30'000));
    EXPECT_EQ(vm->summary()->streak_result().value("streak").toInt(), 1);
    if (leaving == Leaving::left_twice) vm->leave();
  }
  vm.reset();  // the screen goes: with the window, or after End session
  pool.waitForDone();

  // One review gem and the day's five; a session left early earns no bonus.
  const facade::FfiUserStats day_one = stats();
  EXPECT_EQ(day_one.streak, 1);
  EXPECT_EQ(day_one.last_review_date, "2024-05-01");
  EXPECT_EQ(day_one.gems, 1 + 5);

  // The next evening the streak goes on instead of starting again.
  clock_now = clock_now.addDays(1);
  open_session();
  answer_one();
  vm.reset();
  pool.waitForDone();
  EXPECT_EQ(stats().streak, 2);
  EXPECT_EQ(stats().last_review_date, "2024-05-02");
}

// A session from 23:59 to past midnight, then closed with the window, ended
// (End session) or killed (nothing after the last rating reaches the core):
// both days count, each with its first answer, and a second session of the
// new day counts nothing more.
TEST_P(LeftSessionTest, APastMidnightSessionCountsBothDays) {
  const Leaving leaving = GetParam();
  clock_now = QDateTime(QDate(2024, 5, 1), QTime(23, 59, 0), Qt::LocalTime);
  open_session();
  answer_at(QTime(23, 59, 0));
  answer_at(QTime(23, 59, 40));
  clock_now = clock_now.addDays(1);
  answer_at(QTime(0, 0, 20));
  ASSERT_FALSE(vm->is_session_complete());
  EXPECT_EQ(stats(), (facade::FfiUserStats{2, 3 + 5 + 5, "2024-05-02", 2})) << "as a kill would leave it";
  if (leaving != Leaving::window_closed) vm->leave();
  vm.reset();
  pool.waitForDone();
  EXPECT_EQ(stats(), (facade::FfiUserStats{2, 3 + 5 + 5, "2024-05-02", 2}));

  clock_now.setTime(QTime(20, 0));
  open_session();
  answer_one();
  vm.reset();
  pool.waitForDone();
  EXPECT_EQ(stats(), (facade::FfiUserStats{2, 4 + 5 + 5, "2024-05-02", 2}));
}

INSTANTIATE_TEST_SUITE_P(Ways, LeftSessionTest,
                         ::testing::Values(Leaving::window_closed, Leaving::end_session_then_screen_gone,
                                           Leaving::left_twice));

}  // namespace
}  // namespace travik::features
