// The application reads one "now": the clock it is started with. The
// facade, the dashboard, the review queue and Insights all read it through
// the services, so moving it once moves every screen to the same day. The
// clock starts far from the computer's, so any reading of the system clock
// shows as a disagreement.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/features/dashboard/dashboard_view_model.h"
#include "app/features/insights/insights_view_model.h"
#include "app/features/insights/stats_view_model.h"
#include "app/features/review/review_session_card.h"
#include "app/features/review/review_session_view_model.h"
#include "app/shell/travik_app.h"
#include "tests/app/clock/running_clock.h"
#include "tests/app/shell/app_paths_in.h"
#include "tests/app/shell/frame/wait_until.h"
#include "tests/app/shell/qt_application.h"
#include "tests/support/scoped_data_home.h"
#include "tests/support/time_zone.h"

namespace travik::app {
namespace {

QDateTime berlin(int day, int hour) { return QDateTime(QDate(2026, 2, day), QTime(hour, 0), Qt::LocalTime); }

std::string stamp(const QDateTime& at) { return at.toUTC().toString("yyyy-MM-ddTHH:mm:ss.zzzZ").toStdString(); }

struct OneClock : ::testing::Test {
  void SetUp() override {
    test::ensure_qt_application();
    ASSERT_TRUE(root.isValid());
    app = std::make_unique<TravikApp>(test::app_paths_in(root), UiScreenRequest{}, clock.app_clock());
    app->run_startup();
    ASSERT_TRUE(test::wait_until([&] { return !app->app_state()->is_loading(); }));
    db = app->services()->core_source()();
    ASSERT_TRUE(db);
    const auto deck = db->create_deck(user(), "Kanji", "");
    ASSERT_TRUE(deck.has_value());
    deck_id = deck->id;
    // Every card is answered once today, so none is new: what is due
    // later is what its answer scheduled.
    for (int i = 0; i < 4; ++i) {
      const auto card = db->create_card(deck_id, "front " + std::to_string(i), "back", "");
      ASSERT_TRUE(card.has_value());
      ASSERT_TRUE(db->submit_review(card->id, facade::FfiRating::Good, user(), stamp(clock.now()), 4000));
    }
    for (AsyncViewModel* model : std::initializer_list<AsyncViewModel*>{&dashboard, &insights, &review})
      model->set_services(app->services());
    review.set_deck_id(QString::fromStdString(deck_id));
  }

  std::string user() const { return app->services()->current_user_id(); }

  // Cards whose answer made them due by the clock's now, as the store has them.
  int cards_due_now() const {
    const auto cards = db->get_deck_cards(deck_id);
    int due = 0;
    for (const auto& card : *cards) due += card.due_date <= stamp(clock.now());
    return due;
  }

  // Each screen loads as it does when it is shown.
  void load_screens() {
    dashboard.load(true);
    insights.stats_view_model()->load();
    review.loadSession();
    ASSERT_TRUE(test::wait_until(
        [&] { return !dashboard.is_loading() && !insights.stats_view_model()->is_loading() && !review.is_loading(); }));
  }

  testing::ScopedTimeZone zone{"Europe/Berlin"};
  travik::testing::ScopedDataHome data_home;
  QTemporaryDir root;
  test::RunningClock clock{berlin(10, 10)};
  std::unique_ptr<TravikApp> app;
  std::shared_ptr<facade::TravikDatabase> db;
  std::string deck_id;
  features::DashboardViewModel dashboard;
  features::InsightsViewModel insights;
  features::ReviewSessionViewModel review;
};

TEST_F(OneClock, MovedTwoDaysEveryScreenShowsTheNewDay) {
  load_screens();
  ASSERT_EQ(dashboard.studied_today(), 4) << "the day of the answers";
  ASSERT_EQ(insights.streak_block()["reviewsToday"].toInt(), 4);
  ASSERT_EQ(dashboard.streak(), 1);
  ASSERT_EQ(insights.streak_block()["streak"].toInt(), 1);

  clock.set(berlin(12, 10));
  load_screens();

  EXPECT_EQ(dashboard.studied_today(), 0);
  EXPECT_EQ(insights.streak_block()["reviewsToday"].toInt(), 0);
  // A whole day without study ended the streak, on both screens.
  EXPECT_EQ(dashboard.streak(), 0);
  EXPECT_EQ(insights.streak_block()["streak"].toInt(), 0);
  const int due = cards_due_now();
  EXPECT_GT(due, 0) << "two days on, a first answer's cards are back";
  EXPECT_EQ(dashboard.total_due(), due);
  EXPECT_EQ(review.card()->card_count(), due);
}

}  // namespace
}  // namespace travik::app
