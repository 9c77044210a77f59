// The navigation bar's streak and gems after a change of the signed-in
// user: the last user's figures go at once, the new user's come from the
// core, and a reading that a later change overtook never lands.
#include "app/shell/tabs/bar_figures.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTemporaryDir>

#include "tests/app/shell/account/switchable_session.h"
#include "tests/app/shell/frame/wait_until.h"
#include "tests/app/shell/qt_application.h"

namespace travik::app {
namespace {

constexpr const char* kLearnerA = "8A1F6A52-0C39-4C47-9D8B-4A57E1F0AA01";
constexpr const char* kLearnerB = "1B7C3D9E-5F21-4E0A-8C6B-2D94F7E3BB02";

struct BarFiguresFixture : ::testing::Test {
  QTemporaryDir dir;
  std::shared_ptr<facade::TravikDatabase> db;
  AppState state;
  test::SwitchableSession session;
  QStringList errors;
  QStringList error_contexts;
  std::unique_ptr<BarFigures> figures;

  void SetUp() override {
    test::ensure_qt_application();
    auto opened =
        facade::TravikDatabase::open(dir.filePath("travik.db").toStdString(), dir.filePath("media").toStdString());
    ASSERT_TRUE(opened.has_value());
    db = std::move(*opened);
    figures = std::make_unique<BarFigures>(
        state, session, [this] { return db; },
        [this](const QString& line, const QString& context) {
          errors << line;
          error_contexts << context;
        });
  }

  // A learner who studied today (a streak of 1) and earned some gems.
  void studied_today(const std::string& user, int cards) {
    ASSERT_TRUE(db->update_streak(user, QDate::currentDate().toString(Qt::ISODate).toStdString()).has_value());
    ASSERT_TRUE(db->award_review_gems(user, cards, false).has_value());
  }
  int stored_gems(const std::string& user) { return db->get_user_stats(user)->gems; }
  // What the home screen puts in the bar after its load.
  void dashboard_shows(const std::string& user) {
    const auto stats = db->get_user_stats(user);
    state.set_streak(stats->streak);
    state.set_gems(stats->gems);
  }
  bool bar_shows(int streak, int gems) {
    return test::wait_until([&] { return state.streak() == streak && state.gems() == gems; }, 5000);
  }
};

TEST_F(BarFiguresFixture, ANewUserNeverSeesTheLastUsersFigures) {
  studied_today(kLearnerA, 20);
  const int gems_a = stored_gems(kLearnerA);
  ASSERT_GT(gems_a, 0);
  session.sign_in(kLearnerA);
  ASSERT_TRUE(bar_shows(1, gems_a));

  // Sign out, then sign up as someone who has not studied yet.
  session.sign_out();
  EXPECT_EQ(state.streak(), 0) << "the figures are cleared at once";
  EXPECT_EQ(state.gems(), 0);
  session.sign_in(kLearnerB);
  EXPECT_EQ(state.streak(), 0);
  EXPECT_EQ(state.gems(), 0);
  EXPECT_FALSE(test::wait_until([&] { return state.gems() != 0 || state.streak() != 0; }, 500))
      << "B, who never studied, shows figures";

  // Back as A: A's figures come back without the home screen.
  session.sign_out();
  session.sign_in(kLearnerA);
  EXPECT_TRUE(bar_shows(1, gems_a));
  EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

// A reading that fails leaves the bar as it is and tells the log why,
// under the function that read.
TEST_F(BarFiguresFixture, AFailedReadingIsLoggedUnderItsFunction) {
  auto broken = db->with_store([](store::Connection conn) {
    return facade::lift(conn.execute_batch("ALTER TABLE decks RENAME TO decks_gone"));
  });
  ASSERT_TRUE(broken.has_value()) << broken.error().display();
  session.sign_in(kLearnerA);
  ASSERT_TRUE(test::wait_until([&] { return !errors.isEmpty(); }, 5000));
  EXPECT_EQ(error_contexts, QStringList{"BarFigures::refresh"});
  EXPECT_TRUE(errors[0].startsWith("the signed-in user's figures were not read: ")) << errors[0].toStdString();
  EXPECT_EQ(state.streak(), 0);
}

TEST_F(BarFiguresFixture, TheNewUsersOwnFiguresReplaceTheOldOnes) {
  studied_today(kLearnerA, 20);
  studied_today(kLearnerB, 3);
  const int gems_b = stored_gems(kLearnerB);
  ASSERT_NE(gems_b, stored_gems(kLearnerA));
  session.sign_in(kLearnerA);
  dashboard_shows(kLearnerA);

  session.sign_in(kLearnerB);
  EXPECT_EQ(state.gems(), 0) << "the last user's gems stayed on the bar";
  EXPECT_TRUE(bar_shows(1, gems_b));
}

TEST_F(BarFiguresFixture, AReadingOvertakenByAnotherChangeDoesNotLand) {
  studied_today(kLearnerB, 20);
  session.sign_in(kLearnerB);
  // Gone before B's figures could arrive; the database closes meanwhile,
  // so no later reading would cover a late one.
  db.reset();
  session.sign_out();
  EXPECT_FALSE(test::wait_until([&] { return state.gems() != 0 || state.streak() != 0; }, 500))
      << "B's figures reached the bar after B signed out";
}

TEST_F(BarFiguresFixture, TheSameUserAgainKeepsTheFigures) {
  studied_today(kLearnerA, 20);
  session.sign_in(kLearnerA);
  dashboard_shows(kLearnerA);
  const int gems = state.gems();
  session.sign_in(kLearnerA);
  EXPECT_EQ(state.gems(), gems) << "a repeated identity cleared the bar";
}

}  // namespace
}  // namespace travik::app

namespace travik::app {
namespace {

// A session ended or a new local day: the bar reads the same user's figures
// again, so a lapsed streak leaves it and new gems arrive without the home
// screen.
TEST_F(BarFiguresFixture, ARefreshReadsTheSameUsersFiguresAgain) {
  session.sign_in(kLearnerA);
  const std::string three_days_ago = QDate::currentDate().addDays(-3).toString(Qt::ISODate).toStdString();
  ASSERT_TRUE(db->update_streak(kLearnerA, three_days_ago).has_value());
  state.set_streak(1);  // what the bar showed before the day changed
  state.set_gems(5);
  ASSERT_TRUE(db->award_review_gems(kLearnerA, 7, false).has_value());
  figures->refresh();
  EXPECT_TRUE(bar_shows(0, 12));
  EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

}  // namespace
}  // namespace travik::app
