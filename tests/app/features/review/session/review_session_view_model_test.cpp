/*
 * Drives the whole review session view model over a fake core: load, show the answer, rate,
 * complete. A rating is still being stored when rate() returns, so tests that call it directly
 * wait for is_submitting() to turn false before they look at the outcome. They check both sides,
 * what the core was given and what the card, summary and feedback parts then show. Time comes from
 * the fixture's clock_now, which tests move by hand to get exact answer times.
 */
#include "review_session_fixture.h"

namespace travik::features {
namespace {

using namespace review_session_test;

TEST_F(ReviewSessionTest, ADeckWithNothingDueIsCompleteAtOnceAndClosesNothing) {
  auto& model = loaded({});
  EXPECT_TRUE(model.is_session_complete());
  EXPECT_EQ(model.feedback()->reaction_pulse(), 0);  // no wave without a card
  // Completing on load is not a close: without a stored rating there is no bonus and no streak
  // day.
  EXPECT_EQ(core->bonus_calls, 0);
  EXPECT_TRUE(model.summary()->streak_result().isEmpty());
}

TEST_F(ReviewSessionTest, AFailedLoadShowsTheCoreErrorAndIsNotComplete) {
  // The card list is as empty as in a deck with nothing due; only the error keeps the session from
  // counting as complete.
  core->due_error = "database is locked";
  auto& model = loaded({});
  EXPECT_EQ(model.error().toStdString(), "database is locked");
  EXPECT_FALSE(model.is_session_complete());
  EXPECT_FALSE(model.is_loading());
}

TEST_F(ReviewSessionTest, WithoutADatabaseTheSessionShowsAsComplete) {
  core->open = false;
  // Two cards are handed over, so the count of 0 below shows that a closed database gives the
  // session none of them.
  auto& model = loaded(cards(2));
  EXPECT_TRUE(model.is_session_complete());
  EXPECT_EQ(model.card()->card_count(), 0);
}

TEST_F(ReviewSessionTest, EveryRatingIsStoredWithItsTimeAndOnlyReportedGemsCount) {
  app_state.set_gems(40);
  auto& model = loaded(cards(3));
  clock_now = clock_now.addMSecs(1234);  // the card was shown for 1.234 s
  answer("good");
  // 40 + 1 for the review + 5 for the day's first answer = 46.
  EXPECT_EQ(app_state.gems(), 46);  // the badge moves with each stored gem, and the day's five
  clock_now = clock_now.addSecs(2);
  answer("again");
  // Only the gem write fails: the rating itself is stored and counted, so there are still three
  // reviews below.
  core->review_gems_fail = true;  // the third card's gem is not stored, so not shown
  answer("easy");

  ASSERT_EQ(core->reviews.size(), 3u);
  EXPECT_EQ(core->reviews[0].card_id, "c1");
  EXPECT_EQ(core->reviews[0].rating, Rating::Good);
  EXPECT_EQ(core->reviews[0].duration_ms, 1234);
  // The clock started at 12:34:56.789, and 1.234 s later is 12:34:58.023: the time stored is that
  // of the answer, not of the card's showing.
  EXPECT_EQ(core->reviews[0].now, "2024-05-01T12:34:58.023Z");
  EXPECT_EQ(core->reviews[1].rating, Rating::Again);
  // Each card is timed from its own start: 2000 ms, not the 3234 ms since the load.
  EXPECT_EQ(core->reviews[1].duration_ms, 2000);
  EXPECT_EQ(model.summary()->reviewed_count(), 3);
  EXPECT_EQ(model.summary()->miss_count(), 1);
  EXPECT_FALSE(model.summary()->is_perfect());
  EXPECT_TRUE(model.is_session_complete());
  // 1 + 1 + 0 review gems, then the bonus of 10 and the streak's 5.
  ASSERT_TRUE(wait_until([&] { return !model.summary()->streak_result().isEmpty(); }));
  EXPECT_EQ(model.summary()->gems_earned(), 17);
  EXPECT_EQ(app_state.gems(), 40 + 17);
  EXPECT_EQ(model.summary()->streak_result().value("milestoneReached").toInt(), 7);
  EXPECT_EQ(core->bonus_calls, 1);
}

// Both ends are clamped. Thirty seconds backwards gives 0 instead of -30000, and 30 days are
// 2,592,000,000 ms, cut to the largest signed 32-bit value. The ratings are stored and counted all
// the same.
TEST_F(ReviewSessionTest, AnswerTimesStayWithinTheStoredRange) {
  auto& model = loaded(cards(3));
  clock_now = clock_now.addSecs(-30);  // the clock was set back
  answer("good");
  clock_now = clock_now.addDays(30);  // a card left open for a month: past 2^31 - 1 ms
  answer("good");
  ASSERT_EQ(core->reviews.size(), 2u);
  EXPECT_EQ(core->reviews[0].duration_ms, 0);
  EXPECT_EQ(core->reviews[1].duration_ms, 2147483647);
  EXPECT_EQ(model.summary()->reviewed_count(), 2);
}

TEST_F(ReviewSessionTest, AnUnknownRatingIsStoredAsGoodButIsNoMiss) {
  auto& model = loaded(cards(2));
  answer("superb");
  ASSERT_EQ(core->reviews.size(), 1u);
  EXPECT_EQ(core->reviews[0].rating, Rating::Good);
  EXPECT_EQ(model.summary()->miss_count(), 0);
}

TEST_F(ReviewSessionTest, ARefusedRatingKeepsTheCardAndAlaterRatingAdvances) {
  auto& model = loaded(cards(2));
  QSignalSpy failed(&model, &ReviewSessionViewModel::ratingFailed);
  // Only the first submit fails, so the same card can be rated again further down.
  core->submit_failures = 1;
  model.card()->showAnswer();
  model.rate("good");
  ASSERT_TRUE(wait_until([&] { return !model.is_submitting(); }));
  EXPECT_EQ(model.error().toStdString(), "disk I/O error");
  EXPECT_EQ(model.card()->current_card().value("id").toString(), "c1");
  EXPECT_TRUE(model.card()->is_answer_shown());
  // A refused rating leaves no trace in the counts or gems; otherwise the second try would count
  // the card twice.
  EXPECT_EQ(model.summary()->reviewed_count(), 0);
  EXPECT_EQ(failed.count(), 1);
  EXPECT_TRUE(core->review_gem_awards.empty());

  answer("good");
  EXPECT_EQ(model.card()->current_card().value("id").toString(), "c2");
}

TEST_F(ReviewSessionTest, ASecondRatingWhileOneIsStoredIsIgnored) {
  auto& model = loaded(cards(3));
  model.card()->showAnswer();
  model.rate("good");
  // Sent before the first rating is done. Were it accepted, the core would hold two reviews or the
  // session would stand at index 2, skipping a card the user never saw.
  model.rate("easy");
  ASSERT_TRUE(wait_until([&] { return !model.is_submitting(); }));
  EXPECT_EQ(core->reviews.size(), 1u);
  EXPECT_EQ(model.card()->current_index(), 1);
}

TEST_F(ReviewSessionTest, QueuedReplaysAreStoredAndOnlyTheFailedOneStaysQueued) {
  settings.values.insert(
      "travik_pending_review_replays",
      R"([{"cardId":"a","rating":"good","userId":"local","now":"2024-05-01T10:00:00.000Z","durationMs":10},
          {"cardId":"b","rating":"again","userId":"local","now":"2024-05-01T10:01:00.000Z","durationMs":20},
          {"cardId":"c","rating":"easy","userId":"local","now":"2024-05-01T10:02:00.000Z","durationMs":30}])");
  // The middle entry fails, which shows that a failure does not stop the ones after it: "c" is
  // still stored, and "b" alone goes back to the queue.
  core->failing_cards = {"b"};
  auto& model = loaded(cards(1));
  ASSERT_EQ(core->reviews.size(), 2u);
  EXPECT_EQ(core->reviews[0].card_id, "a");
  EXPECT_EQ(core->reviews[1].card_id, "c");
  // Replayed ratings belong to an earlier session: they are stored, but earn no gems in this one.
  EXPECT_EQ(model.summary()->gems_earned(), 0);
  EXPECT_TRUE(core->review_gem_awards.empty());
  const auto left = travik::review::PendingReplays(settings).take_all();
  ASSERT_TRUE(left.has_value());
  ASSERT_EQ(left->size(), 1u);
  EXPECT_EQ((*left)[0].card_id, "b");
}

// A setting the load cannot read counts as off; the application log says
// which read failed, where the Debug Log screen shows it.
TEST_F(ReviewSessionTest, SettingsTheLoadCannotReadCountAsOffAndAreLogged) {
  app::TravikLogger logger{app::AppClock::system()};
  core->double_gems = true;
  core->double_gems_error = "double gems: database is locked";
  core->show_timer_error = "timer: database is locked";
  core->due = cards(1);
  // Built by hand to pass this test's own logger; parts not named here keep their defaults.
  vm = std::make_unique<ReviewSessionViewModel>(ReviewSessionViewModel::Parts{.core = core,
                                                                              .settings = &settings,
                                                                              .sounds = &sounds,
                                                                              .logger = &logger,
                                                                              .clock = app::AppClock::system(),
                                                                              .pool = &pool});
  vm->loadSession();
  ASSERT_TRUE(wait_until([&] { return !vm->is_loading() && logger.entries().size() == 2; }));
  EXPECT_FALSE(vm->show_timer());
  EXPECT_EQ(vm->card()->card_count(), 1);
  std::vector<std::string> logged;
  for (const auto& entry : logger.entries()) {
    EXPECT_EQ(entry.level, app::LogLevel::error);
    EXPECT_EQ(entry.context, "ReviewSessionViewModel::loadSession");
    logged.push_back(entry.message.toStdString());
  }
  // Sorted so that the test does not depend on which of the two reads is logged first.
  std::sort(logged.begin(), logged.end());
  EXPECT_EQ(logged, (std::vector<std::string>{"Double gems not read: double gems: database is locked",
                                              "The card timer setting not read: timer: database is locked"}));
  vm->card()->showAnswer();
  vm->rate("good");
  ASSERT_TRUE(wait_until([&] { return vm->is_session_complete() && !vm->is_submitting(); }));
  // The core has double gems on, but the failed read counts as off: 1 + 10 + 5 = 16, where
  // doubling would give 2 + 20 + 5 = 27.
  ASSERT_TRUE(wait_until([&] { return vm->summary()->gems_earned() == 1 + 10 + 5; }));  // single gems, not double
}

// handleKey returns whether the key was used, so false lets it pass on. The third argument stands
// for Ctrl, the fourth for a sheet or editor that has the keyboard; either one keeps a rating key
// from acting. Digits rate only once the answer is shown.
TEST_F(ReviewSessionTest, ReviewKeysActOnTheSessionButNotWhileASheetHasTheKeyboard) {
  auto& model = loaded(cards(2));
  EXPECT_FALSE(model.handleKey(false, "3", false, false));  // question side: digits pass
  EXPECT_FALSE(model.handleKey(true, " ", false, true));    // a sheet is open
  EXPECT_FALSE(model.card()->is_answer_shown());
  EXPECT_TRUE(model.handleKey(true, " ", false, false));
  EXPECT_TRUE(model.card()->is_answer_shown());
  EXPECT_FALSE(model.handleKey(false, "3", false, true));  // typing "3" in the editor
  EXPECT_FALSE(model.handleKey(false, "3", true, false));  // Ctrl-3
  EXPECT_TRUE(core->reviews.empty());
  EXPECT_TRUE(model.handleKey(false, "1", false, false));
  ASSERT_TRUE(wait_until([&] { return model.summary()->reviewed_count() == 1; }));
  EXPECT_EQ(core->reviews[0].rating, Rating::Again);
  // One sound for the flip and one for the miss: the keys that were passed on played nothing.
  EXPECT_EQ(sounds.played, (std::vector<ReviewSound>{ReviewSound::CardFlip, ReviewSound::Incorrect}));
}

TEST_F(ReviewSessionTest, RatingKeysGoThroughTheScreenWhenItAsks) {
  auto& model = loaded(cards(1));
  // Set by name: if the property were renamed, Qt would just add a dynamic one, and the count of
  // requests below would fail.
  model.setProperty("ratesThroughScreen", true);
  QSignalSpy requested(&model, &ReviewSessionViewModel::ratingRequested);
  model.card()->showAnswer();
  EXPECT_TRUE(model.handleKey(false, "4", false, false));
  ASSERT_EQ(requested.count(), 1);
  EXPECT_EQ(requested.at(0).at(0).toString(), "easy");
  // The key only asks, with the rating's word as argument. Nothing is being stored yet, as the
  // rating is left to whoever listens to the signal.
  EXPECT_FALSE(model.is_submitting());
}

}  // namespace
}  // namespace travik::features
