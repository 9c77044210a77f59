// The settings screen over a real database: what it saves is what the next
// study session uses.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>
#include <QThreadPool>

#include "app/features/settings/settings_view_model.h"
#include "tests/app/shell/account/switchable_session.h"
#include "tests/app/shell/frame/wait_until.h"
#include "tests/app/shell/qt_application.h"

namespace travik::features::settings {
namespace {

// Twelve new cards against a limit of five: the five due cards can only come from the saved limit,
// since neither the deck's size nor the default of 20 would give that number.
TEST(FacadePreferences, NewCardsPerDayOfFiveOffersFiveNewCards) {
  app::test::ensure_qt_application();
  QTemporaryDir dir;
  auto opened =
      facade::TravikDatabase::open(dir.filePath("travik.db").toStdString(), dir.filePath("media").toStdString());
  ASSERT_TRUE(opened.has_value());
  std::shared_ptr<facade::TravikDatabase> db = *opened;
  auto deck = db->create_deck("local", "Capitals", "");
  ASSERT_TRUE(deck.has_value());
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(db->create_card(deck->id, "front " + std::to_string(i), "back", "basic").has_value());
  }

  QThreadPool ordered;
  // With one worker, tasks run one after another in the order they were started, so a load and the
  // saves after it cannot overtake each other.
  ordered.setMaxThreadCount(1);
  SettingsViewModel vm(facade_preferences([db] { return db; }), &ordered);
  vm.load();
  // The load runs in the background. Waiting for it keeps its result from arriving over the edits
  // made below.
  ASSERT_TRUE(app::test::wait_until([&] { return !vm.busy(); }));
  EXPECT_EQ(vm.learning_steps(), "1, 10") << "a new user's stored list, shown without brackets";
  vm.set_new_cards_per_day(5);
  vm.set_learning_steps("2, 20");
  // No save is called: the autosave writes after a pause, so the database is polled. Both edits
  // are made before that pause ends and go out together, which is why waiting for the number also
  // covers the learning steps checked last.
  ASSERT_TRUE(app::test::wait_until([&] { return db->get_preferences("local")->new_cards_per_day == 5; }, 3000));

  const QDateTime now = QDateTime::currentDateTimeUtc();
  // The day is the local calendar date while the moment is given in UTC; both come from the one
  // now, so they describe the same instant.
  auto due = db->get_due_cards(deck->id, "local", now.toLocalTime().date().toString(Qt::ISODate).toStdString(),
                               now.toString("yyyy-MM-ddTHH:mm:ss.zzzZ").toStdString());
  ASSERT_TRUE(due.has_value());
  EXPECT_EQ(due->size(), 5u);
  EXPECT_EQ(db->get_preferences("local")->learning_steps, "[2, 20]");
}

// Signed in, the screen shows and saves the account's preferences; the
// signed-out learner's row is left as it was.
TEST(FacadePreferences, SignedInTheScreenEditsTheAccountsPreferences) {
  app::test::ensure_qt_application();
  QTemporaryDir dir;
  auto opened =
      facade::TravikDatabase::open(dir.filePath("travik.db").toStdString(), dir.filePath("media").toStdString());
  ASSERT_TRUE(opened.has_value());
  std::shared_ptr<facade::TravikDatabase> db = *opened;
  const std::string account = "0B7E4C1A-2F3D-4E5B-9A6C-7D8E9F0A1B2C";
  auto prefs = db->get_preferences(account);
  ASSERT_TRUE(prefs.has_value());
  // 35 differs from the default of 20, so the screen can show it only by reading the account's
  // row.
  prefs->new_cards_per_day = 35;
  ASSERT_TRUE(db->update_preferences(account, *prefs).has_value());

  app::test::SwitchableSession session;
  session.sign_in(account);
  // The services keep a pointer to session, which is declared before them and so outlives both
  // them and the view model.
  app::AppServices services(
      {.clock = app::AppClock::system(), .core = [db] { return db; }, .account_session = &session});
  SettingsViewModel vm;
  // This view model gets its store through the services, unlike the test above, which hands one
  // in. The account is signed in before this, so the load already has it.
  vm.set_services(&services);
  vm.load();
  ASSERT_TRUE(app::test::wait_until([&] { return !vm.busy(); }));
  EXPECT_EQ(vm.new_cards_per_day(), 35);

  vm.set_new_cards_per_day(40);
  ASSERT_TRUE(app::test::wait_until([&] { return db->get_preferences(account)->new_cards_per_day == 40; }, 3000));
  EXPECT_EQ(db->get_preferences("local")->new_cards_per_day, 20) << "the signed-out learner's default is untouched";
}

}  // namespace
}  // namespace travik::features::settings
