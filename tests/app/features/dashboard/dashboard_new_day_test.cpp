// An open dashboard over a real database moves to the new day within a few
// seconds of local midnight, however the clock got past it, once the
// application's day timer says so. The database, the dashboard and the
// timer read one clock that the test runs and sets.
#include <gtest/gtest.h>

#include <QTest>

#include "app/features/dashboard/dashboard_view_model.h"
#include "app/features/dashboard/facade_dashboard_core.h"
#include "app/shell/frame/app_services.h"
#include "app/shell/frame/work_pools.h"
#include "app/clock/local_day_timer.h"
#include "tests/app/clock/running_clock.h"
#include "tests/app/shell/qt_application.h"
#include "tests/support/temp_dir.h"
#include "tests/support/time_zone.h"

namespace travik::features {
namespace {

QDateTime berlin(int day, int hour, int minute, int second = 0) {
  return QDateTime(QDate(2026, 2, day), QTime(hour, minute, second), Qt::LocalTime);
}

struct NewDayFixture : ::testing::Test {
  void SetUp() override {
    auto opened = facade::TravikDatabase::open(dir.file("travik.db"), dir.file("media"), time);
    ASSERT_TRUE(opened.has_value());
    db = *opened;
    const auto deck = db->create_deck("local", "Kanji", "");
    ASSERT_TRUE(deck.has_value());
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(db->create_card(deck->id, "front " + std::to_string(i), "back", ""));
    cards = *db->get_deck_cards(deck->id);

    model.set_settings_file(dir.file("settings.ini").c_str());
    model.set_services(&services);
    // As the application wires its day timer to its event bus.
    QObject::connect(&day_timer, &app::LocalDayTimer::dayChanged, &events,
                     [this] { events.post(app::notification_name::localDayChanged); });
  }
  void TearDown() override { pool.waitForDone(); }

  // A session of `count` answers at the clock's time, then its screen
  // closes and says so.
  void study(int count) {
    for (int i = 0; i < count; ++i) {
      const std::string now = time->now().toString("yyyy-MM-ddTHH:mm:ss.zzzZ").toStdString();
      ASSERT_TRUE(db->submit_review(cards[size_t(i)].id, facade::FfiRating::Good, "local", now, 4000));
    }
    events.post(app::notification_name::reviewSessionCompleted);
  }
  bool studied_becomes(int count) {
    return QTest::qWaitFor([&] { return !model.busy() && model.studied_today() == count; }, 20'000);
  }
  // Three answers at `session`, on a clock set there after Travik started
  // at 21:40; then the clock runs on, set to `then` first if given. The
  // dashboard shows the session's day, then the next.
  void session_then_new_day(const QDateTime& session, std::optional<QDateTime> then = std::nullopt) {
    time->set(session);
    study(3);
    ASSERT_TRUE(studied_becomes(3)) << "the session's answers";
    EXPECT_EQ(model.heroSubtitle(), "17 to go for today's goal");
    if (then) time->set(*then);
    EXPECT_TRUE(studied_becomes(0)) << "still the session's day";
    EXPECT_EQ(model.heroHeadline(), "Let's study together!");
  }

  // First: the timer below starts in its constructor.
  bool has_qt_application = (app::test::ensure_qt_application(), true);
  testing::ScopedTimeZone zone{"Europe/Berlin"};
  travik::testing::TempDir dir;
  std::shared_ptr<app::test::RunningClock> time = std::make_shared<app::test::RunningClock>(berlin(10, 21, 40));
  std::shared_ptr<facade::TravikDatabase> db;
  std::vector<facade::FfiCard> cards;
  app::NotificationCenter events;
  app::AppServices services{app::AppServices::Parts{.clock = time->app_clock(), .events = &events}};
  app::WaitingPool pool;
  DashboardViewModel model{std::make_shared<dashboard::FacadeDashboardCore>([this] { return db; }), &pool};
  app::LocalDayTimer day_timer{time->app_clock()};
};

TEST_F(NewDayFixture, ASessionEndingJustBeforeMidnight) { session_then_new_day(berlin(10, 23, 59, 50)); }

// A suspend stops the timers' clock: the computer wakes into the next day.
TEST_F(NewDayFixture, EightHoursAfterASessionAsAfterASuspend) {
  session_then_new_day(berlin(10, 16, 10), berlin(11, 0, 10));
}

}  // namespace
}  // namespace travik::features
