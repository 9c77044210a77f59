#include "review_session_fixture.h"

namespace travik::features {
namespace {

using namespace review_session_test;

TEST_F(ReviewSessionTest, FriendsHearTheDaysTotalNotTheSessionsCount) {
  core->studied_earlier_today = 3;  // an earlier session of the day
  core->credited_days.insert("2024-05-01");
  auto& model = loaded(cards(2));
  answer("good");
  answer("hard");
  ASSERT_TRUE(wait_until([&] { return !backend.markers.empty(); }));
  const std::vector<QString> expected{"local " + clock_now.toLocalTime().date().toString(Qt::ISODate) + " 5"};
  EXPECT_EQ(backend.markers, expected);
}

// A day's total the core cannot read is not sent as a count of nothing:
// friends hear of nothing this time, and the log says why, where the
// rating and where the close read it.
TEST_F(ReviewSessionTest, ADaysTotalThatCannotBeReadIsLoggedAndNotSent) {
  core->studied_today_error = "database is locked";
  auto& model = loaded(cards(1));
  answer("good");
  ASSERT_TRUE(model.is_session_complete());
  ASSERT_TRUE(wait_until([&] { return !model.is_submitting(); }));
  EXPECT_EQ(model.summary()->streak_result().value("streak").toInt(), 7);  // the day still counted
  EXPECT_TRUE(backend.markers.empty());
  std::vector<std::pair<QString, QString>> logged;
  for (const auto& entry : logger.entries()) {
    if (entry.level == app::LogLevel::error) logged.emplace_back(entry.context, entry.message);
  }
  const QString message = "The day's total not read: database is locked";
  const std::vector<std::pair<QString, QString>> expected{{"ReviewSessionViewModel::rate", message},
                                                          {"ReviewSessionSummary::close_writes", message}};
  EXPECT_EQ(logged, expected);
}

// "End session" after two of three cards: friends still hear the day's
// total with both ratings, once.
TEST_F(ReviewSessionTest, ASessionLeftBeforeItsEndStillTellsFriendsTheDaysTotal) {
  core->studied_earlier_today = 4;
  core->credited_days.insert("2024-05-01");
  auto& model = loaded(cards(3));
  answer("good");
  answer("again");
  ASSERT_FALSE(model.is_session_complete());
  model.leave();
  model.leave();
  const std::vector<QString> expected{"local " + clock_now.toLocalTime().date().toString(Qt::ISODate) + " 6"};
  ASSERT_TRUE(wait_until([&] { return !backend.markers.empty(); }));
  EXPECT_EQ(backend.markers, expected);
}

TEST_F(ReviewSessionTest, ABonusThatCannotBeStoredIsOwedAndPaidAtTheNextLoad) {
  core->bonus_failures = 3;
  auto& model = loaded(cards(1));
  answer("good");
  ASSERT_TRUE(wait_until([&] { return !model.error().isEmpty(); }));
  EXPECT_EQ(model.error().toStdString(), "Gem bonus could not be awarded. It will be credited next session.");
  EXPECT_EQ(core->bonus_calls, 3);
  EXPECT_EQ(model.summary()->gems_earned(), 1 + 5);  // the review gem and the day's streak gems
  EXPECT_EQ(pending_bonuses(), 1);

  // A second failed session owes a second bonus, not the same one again
  // (one failure for the load's try of the owed bonus, three for its own).
  core->bonus_failures = 4;
  auto& second = loaded(cards(1));
  EXPECT_EQ(pending_bonuses(), 1);  // the load's own try failed: still owed
  answer("good");
  ASSERT_TRUE(wait_until([&] { return !second.error().isEmpty(); }));
  EXPECT_EQ(pending_bonuses(), 2);

  auto& third = loaded(cards(1));
  EXPECT_EQ(third.summary()->gems_earned(), 20);
  EXPECT_EQ(pending_bonuses(), 0);
}

// The day counts with its first stored answer, before the session ends: its
// gems, the window's streak and the friends' marker come at once, and a
// session run past midnight counts the new day with its first answer too.
TEST_F(ReviewSessionTest, EachDayCountsWithItsFirstAnswerNotAtTheSessionsEnd) {
  clock_now = QDateTime(QDate(2024, 5, 1), QTime(23, 59, 0), Qt::UTC);
  auto& model = loaded(cards(4));
  answer("good");
  EXPECT_EQ(model.summary()->gems_earned(), 1 + 5);
  EXPECT_EQ(app_state.streak(), 7);
  EXPECT_EQ(model.summary()->streak_result().value("streak").toInt(), 7);
  const QString first_day = clock_now.toLocalTime().date().toString(Qt::ISODate);
  EXPECT_EQ(backend.markers, std::vector<QString>{"local " + first_day + " 1"});
  answer("good");
  EXPECT_EQ(model.summary()->gems_earned(), 2 + 5);  // the same day: no second credit

  clock_now = clock_now.addSecs(120);  // past midnight
  core->streak.streak = 8;
  answer("good");
  EXPECT_FALSE(model.is_session_complete());
  EXPECT_EQ(model.summary()->gems_earned(), 3 + 5 + 5);
  EXPECT_EQ(app_state.streak(), 8);
  ASSERT_EQ(backend.markers.size(), 2u);
  EXPECT_EQ(backend.markers[1], "local " + clock_now.toLocalTime().date().toString(Qt::ISODate) + " 3");
  EXPECT_EQ(core->bonus_calls, 0);
}

TEST_F(ReviewSessionTest, ASessionWithoutAStoredRatingPaysNoBonusAndMarksNoStreakDay) {
  auto& model = loaded(cards(1));
  model.card()->suspendCurrentCard();
  ASSERT_TRUE(wait_until([&] { return model.is_session_complete(); }));
  EXPECT_EQ(core->suspended, std::vector<std::string>{"c1"});
  EXPECT_EQ(model.summary()->reviewed_count(), 0);
  EXPECT_EQ(core->bonus_calls, 0);
  EXPECT_TRUE(model.summary()->streak_result().isEmpty());
}

TEST_F(ReviewSessionTest, DoubleGemsAreAskedToTheSecondAndDoubleWhatTheCoreReports) {
  core->double_gems = true;
  auto& model = loaded(cards(1));
  EXPECT_EQ(core->double_gems_asked_at, "2024-05-01T12:34:56Z");
  answer("good");
  ASSERT_TRUE(wait_until([&] { return !model.summary()->streak_result().isEmpty(); }));
  EXPECT_EQ(model.summary()->gems_earned(), 2 + 20 + 5);
  EXPECT_TRUE(model.summary()->is_double_gems());
}

TEST_F(ReviewSessionTest, SuspendingTheLastCardCompletesTheSession) {
  auto& model = loaded(cards(2));
  answer("good");
  // The day was credited by the answer; the session's own writes end with
  // the close.
  QSignalSpy closed(model.summary(), &ReviewSessionSummary::sessionClosed);
  model.card()->suspendCurrentCard();
  ASSERT_TRUE(wait_until([&] { return model.is_session_complete(); }));
  EXPECT_EQ(model.summary()->reviewed_count(), 1);
  ASSERT_TRUE(wait_until([&] { return closed.count() > 0; }));
  EXPECT_FALSE(model.summary()->streak_result().isEmpty());
  EXPECT_EQ(core->bonus_calls, 1);
}

}  // namespace
}  // namespace travik::features
