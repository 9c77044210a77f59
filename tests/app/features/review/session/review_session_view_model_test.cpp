#include "app/features/review/review_session_view_model.h"
#include "app/shell/frame/work_pools.h"
#include "app/features/review/qt_review_feedback.h"
#include "app/shell/app_state.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QThreadPool>
#include <QTimeZone>
#include <algorithm>

#include "review/logic/pending_replays.h"
#include "fake_review_core.h"
#include "tests/app/features/review/fake_blob_store.h"
#include "tests/app/shell/frame/wait_until.h"
#include "tests/app/shell/qt_application.h"
#include "tests/app/system/recording_music_player.h"

namespace travik::features {
namespace {

using review::FakeReviewCore;
using review::ReviewSound;
using travik::review::FakeBlobStore;
using travik::review::Rating;

facade::FfiCard card(std::string id, facade::FfiCardType type = facade::FfiCardType::Basic) {
  facade::FfiCard c;
  c.id = id;
  c.front_content = "<b>front of " + id + "</b>";
  c.back_content = "back of " + id;
  c.card_type = type;
  return c;
}

std::vector<facade::FfiCard> cards(int count) {
  std::vector<facade::FfiCard> list;
  for (int i = 1; i <= count; ++i) list.push_back(card("c" + std::to_string(i)));
  return list;
}

class RecordingSounds final : public review::ReviewSounds {
 public:
  void play(ReviewSound sound) override { played.push_back(sound); }
  void start_heartbeat() override { heartbeat = true; }
  void stop_heartbeat() override { heartbeat = false; }
  std::vector<ReviewSound> played;
  bool heartbeat = false;
};

class RecordingSpeaker final : public review::CardSpeaker {
 public:
  void speak(const QString& text) override {
    said.push_back(text);
    speaking = true;
  }
  void stop() override { speaking = false; }
  bool is_speaking() const override { return speaking; }
  QString unavailable_reason() override { return reason; }
  // The engine gives up on a reading it had begun.
  void fail(const QString& why) {
    speaking = false;
    reason = why;
    report_failure(why);
  }
  QString reason;
  std::vector<QString> said;
  bool speaking = false;
};

class RecordingBackend final : public review::ReviewBackend {
 public:
  void submit_best(const review::LifeDrainBest& best) override { bests.push_back(best.score); }
  void write_review_marker(const QString& user, const QString& day, int total) override {
    markers.push_back(QString("%1 %2 %3").arg(user, day).arg(total));
  }
  void fetch_friend_leaderboard(
      std::function<void(std::vector<travik::review::LifeDrainLeaderboardRow>)> done) override {
    ++leaderboard_fetches;
    done(leaderboard);
  }
  std::vector<travik::review::LifeDrainLeaderboardRow> leaderboard;
  int leaderboard_fetches = 0;
  std::vector<std::int64_t> bests;
  std::vector<QString> markers;  // "user day total"
};

class ReviewSessionTest : public ::testing::Test {
 protected:
  void SetUp() override { app::test::ensure_qt_application(); }
  void TearDown() override {
    vm.reset();
    pool.waitForDone();
  }

  ReviewSessionViewModel& make(bool life_drain = false) {
    vm = std::make_unique<ReviewSessionViewModel>(ReviewSessionViewModel::Parts{.core = core,
                                                                                .settings = &settings,
                                                                                .sounds = &sounds,
                                                                                .speaker = &speaker,
                                                                                .backend = &backend,
                                                                                .app_state = &app_state,
                                                                                .clock = [this] { return clock_now; },
                                                                                .pool = &pool});
    vm->set_deck_id("deck-1");
    vm->set_life_drain_mode(life_drain);
    return *vm;
  }

  // Waits (events processed) until `done` holds; false after 5 s.
  bool wait_until(const std::function<bool()>& done) { return app::test::wait_until(done, 30'000); }

  ReviewSessionViewModel& loaded(std::vector<facade::FfiCard> due, bool life_drain = false) {
    core->due = std::move(due);
    auto& model = make(life_drain);
    model.loadSession();
    EXPECT_TRUE(wait_until([&] { return !model.is_loading(); }));
    return model;
  }

  // Reveals and rates the shown card, waiting for the rating to be settled.
  void answer(const QString& rating) {
    const int before = vm->reviewed_count();
    const QString id = vm->current_card().value("id").toString();
    vm->showAnswer();
    vm->rate(rating);
    ASSERT_TRUE(wait_until([&] { return !vm->is_submitting(); })) << "rating " << rating.toStdString();
    ASSERT_TRUE(vm->reviewed_count() == before + 1 || !vm->error().isEmpty() || vm->is_game_over()) << id.toStdString();
  }

  int pending_bonuses() { return travik::review::PendingSessionBonuses(settings).count(); }

  std::shared_ptr<FakeReviewCore> core = std::make_shared<FakeReviewCore>();
  FakeBlobStore settings;
  RecordingSounds sounds;
  RecordingSpeaker speaker;
  RecordingBackend backend;
  app::AppState app_state;
  QDateTime clock_now = QDateTime(QDate(2024, 5, 1), QTime(12, 34, 56, 789), Qt::UTC);
  travik::app::WaitingPool pool;
  std::unique_ptr<ReviewSessionViewModel> vm;
};

TEST_F(ReviewSessionTest, ADeckWithNothingDueIsCompleteAtOnceAndClosesNothing) {
  auto& model = loaded({});
  EXPECT_TRUE(model.is_session_complete());
  EXPECT_EQ(model.reaction_pulse(), 0);  // no wave without a card
  EXPECT_EQ(core->bonus_calls, 0);
  EXPECT_TRUE(model.streak_result().isEmpty());
}

TEST_F(ReviewSessionTest, AFailedLoadShowsTheCoreErrorAndIsNotComplete) {
  core->due_error = "database is locked";
  auto& model = loaded({});
  EXPECT_EQ(model.error().toStdString(), "database is locked");
  EXPECT_FALSE(model.is_session_complete());
  EXPECT_FALSE(model.is_loading());
}

TEST_F(ReviewSessionTest, WithoutADatabaseTheSessionShowsAsComplete) {
  core->open = false;
  auto& model = loaded(cards(2));
  EXPECT_TRUE(model.is_session_complete());
  EXPECT_EQ(model.card_count(), 0);
}

TEST_F(ReviewSessionTest, EveryRatingIsStoredWithItsTimeAndOnlyReportedGemsCount) {
  app_state.set_gems(40);
  auto& model = loaded(cards(3));
  clock_now = clock_now.addMSecs(1234);  // the card was shown for 1.234 s
  answer("good");
  EXPECT_EQ(app_state.gems(), 46);  // the badge moves with each stored gem, and the day's five
  clock_now = clock_now.addSecs(2);
  answer("again");
  core->review_gems_fail = true;  // the third card's gem is not stored, so not shown
  answer("easy");

  ASSERT_EQ(core->reviews.size(), 3u);
  EXPECT_EQ(core->reviews[0].card_id, "c1");
  EXPECT_EQ(core->reviews[0].rating, Rating::Good);
  EXPECT_EQ(core->reviews[0].duration_ms, 1234);
  EXPECT_EQ(core->reviews[0].now, "2024-05-01T12:34:58.023Z");
  EXPECT_EQ(core->reviews[1].rating, Rating::Again);
  EXPECT_EQ(core->reviews[1].duration_ms, 2000);
  EXPECT_EQ(model.reviewed_count(), 3);
  EXPECT_EQ(model.miss_count(), 1);
  EXPECT_FALSE(model.is_perfect());
  EXPECT_TRUE(model.is_session_complete());
  // 1 + 1 + 0 review gems, then the bonus of 10 and the streak's 5.
  ASSERT_TRUE(wait_until([&] { return !model.streak_result().isEmpty(); }));
  EXPECT_EQ(model.gems_earned(), 17);
  EXPECT_EQ(app_state.gems(), 40 + 17);
  EXPECT_EQ(model.streak_result().value("milestoneReached").toInt(), 7);
  EXPECT_EQ(core->bonus_calls, 1);
}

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

TEST_F(ReviewSessionTest, AnswerTimesStayWithinTheStoredRange) {
  auto& model = loaded(cards(3));
  clock_now = clock_now.addSecs(-30);  // the clock was set back
  answer("good");
  clock_now = clock_now.addDays(30);  // a card left open for a month: past 2^31 - 1 ms
  answer("good");
  ASSERT_EQ(core->reviews.size(), 2u);
  EXPECT_EQ(core->reviews[0].duration_ms, 0);
  EXPECT_EQ(core->reviews[1].duration_ms, 2147483647);
  EXPECT_EQ(model.reviewed_count(), 2);
}

TEST_F(ReviewSessionTest, AnUnknownRatingIsStoredAsGoodButIsNoMiss) {
  auto& model = loaded(cards(2));
  answer("superb");
  ASSERT_EQ(core->reviews.size(), 1u);
  EXPECT_EQ(core->reviews[0].rating, Rating::Good);
  EXPECT_EQ(model.miss_count(), 0);
}

TEST_F(ReviewSessionTest, ARefusedRatingKeepsTheCardAndAlaterRatingAdvances) {
  auto& model = loaded(cards(2));
  QSignalSpy failed(&model, &ReviewSessionViewModel::ratingFailed);
  core->submit_failures = 1;
  model.showAnswer();
  model.rate("good");
  ASSERT_TRUE(wait_until([&] { return !model.is_submitting(); }));
  EXPECT_EQ(model.error().toStdString(), "disk I/O error");
  EXPECT_EQ(model.current_card().value("id").toString(), "c1");
  EXPECT_TRUE(model.is_answer_shown());
  EXPECT_EQ(model.reviewed_count(), 0);
  EXPECT_EQ(failed.count(), 1);
  EXPECT_TRUE(core->review_gem_awards.empty());

  answer("good");
  EXPECT_EQ(model.current_card().value("id").toString(), "c2");
}

// A card's intervals are asked for when the card appears, once, so that the
// reveal shows them without waiting for the core; they stay hidden until then.
TEST_F(ReviewSessionTest, IntervalsAreReadyWhenTheAnswerIsRevealed) {
  auto& model = loaded(cards(2));
  const auto previewed = [&] {
    std::lock_guard lock(core->mutex);
    return core->previewed;
  };
  for (const std::string id : {"c1", "c2"}) {
    ASSERT_TRUE(wait_until([&] { return !previewed().empty() && previewed().back() == id; })) << id;
    pool.waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(model.interval_preview().isEmpty()) << id;
    QSignalSpy published(&model, &ReviewSessionViewModel::previewChanged);
    model.showAnswer();
    EXPECT_EQ(published.count(), 1) << id;  // at once, not after another round to the core
    EXPECT_EQ(model.interval_preview().value("good").toString(), "1d") << id;
    model.showAnswer();
    model.rate("good");
    ASSERT_TRUE(wait_until([&] { return !model.is_submitting(); }));
  }
  EXPECT_EQ(previewed(), (std::vector<std::string>{"c1", "c2"}));
}

TEST_F(ReviewSessionTest, ASecondRatingWhileOneIsStoredIsIgnored) {
  auto& model = loaded(cards(3));
  model.showAnswer();
  model.rate("good");
  model.rate("easy");
  ASSERT_TRUE(wait_until([&] { return !model.is_submitting(); }));
  EXPECT_EQ(core->reviews.size(), 1u);
  EXPECT_EQ(model.current_index(), 1);
}

TEST_F(ReviewSessionTest, ABonusThatCannotBeStoredIsOwedAndPaidAtTheNextLoad) {
  core->bonus_failures = 3;
  auto& model = loaded(cards(1));
  answer("good");
  ASSERT_TRUE(wait_until([&] { return !model.error().isEmpty(); }));
  EXPECT_EQ(model.error().toStdString(), "Gem bonus could not be awarded. It will be credited next session.");
  EXPECT_EQ(core->bonus_calls, 3);
  EXPECT_EQ(model.gems_earned(), 1 + 5);  // the review gem and the day's streak gems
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
  EXPECT_EQ(third.gems_earned(), 20);
  EXPECT_EQ(pending_bonuses(), 0);
}

// The day counts with its first stored answer, before the session ends: its
// gems, the window's streak and the friends' marker come at once, and a
// session run past midnight counts the new day with its first answer too.
TEST_F(ReviewSessionTest, EachDayCountsWithItsFirstAnswerNotAtTheSessionsEnd) {
  clock_now = QDateTime(QDate(2024, 5, 1), QTime(23, 59, 0), Qt::UTC);
  auto& model = loaded(cards(4));
  answer("good");
  EXPECT_EQ(model.gems_earned(), 1 + 5);
  EXPECT_EQ(app_state.streak(), 7);
  EXPECT_EQ(model.streak_result().value("streak").toInt(), 7);
  const QString first_day = clock_now.toLocalTime().date().toString(Qt::ISODate);
  EXPECT_EQ(backend.markers, std::vector<QString>{"local " + first_day + " 1"});
  answer("good");
  EXPECT_EQ(model.gems_earned(), 2 + 5);  // the same day: no second credit

  clock_now = clock_now.addSecs(120);  // past midnight
  core->streak.streak = 8;
  answer("good");
  EXPECT_FALSE(model.is_session_complete());
  EXPECT_EQ(model.gems_earned(), 3 + 5 + 5);
  EXPECT_EQ(app_state.streak(), 8);
  ASSERT_EQ(backend.markers.size(), 2u);
  EXPECT_EQ(backend.markers[1], "local " + clock_now.toLocalTime().date().toString(Qt::ISODate) + " 3");
  EXPECT_EQ(core->bonus_calls, 0);
}

TEST_F(ReviewSessionTest, ASessionWithoutAStoredRatingPaysNoBonusAndMarksNoStreakDay) {
  auto& model = loaded(cards(1));
  model.suspendCurrentCard();
  ASSERT_TRUE(wait_until([&] { return model.is_session_complete(); }));
  EXPECT_EQ(core->suspended, std::vector<std::string>{"c1"});
  EXPECT_EQ(model.reviewed_count(), 0);
  EXPECT_EQ(core->bonus_calls, 0);
  EXPECT_TRUE(model.streak_result().isEmpty());
}

TEST_F(ReviewSessionTest, DoubleGemsAreAskedToTheSecondAndDoubleWhatTheCoreReports) {
  core->double_gems = true;
  auto& model = loaded(cards(1));
  EXPECT_EQ(core->double_gems_asked_at, "2024-05-01T12:34:56Z");
  answer("good");
  ASSERT_TRUE(wait_until([&] { return !model.streak_result().isEmpty(); }));
  EXPECT_EQ(model.gems_earned(), 2 + 20 + 5);
  EXPECT_TRUE(model.is_double_gems());
}

TEST_F(ReviewSessionTest, RefusedCardActionsLeaveTheCardAsItWasAndSayWhy) {
  auto& model = loaded(cards(2));
  core->action_error = "database is locked";

  model.flagCurrentCard(3);
  EXPECT_EQ(model.current_card().value("flag").toInt(), 3);  // shown at once
  ASSERT_TRUE(wait_until([&] { return !model.error().isEmpty(); }));
  EXPECT_EQ(model.error().toStdString(), "Couldn't flag card: database is locked");
  EXPECT_EQ(model.current_card().value("flag").toInt(), 0);

  model.suspendCurrentCard();
  ASSERT_TRUE(wait_until([&] { return model.error().startsWith("Couldn't suspend"); }));
  EXPECT_EQ(model.error().toStdString(), "Couldn't suspend card: database is locked");
  EXPECT_EQ(model.card_count(), 2);

  model.applyCardEdit("c1", "new front", "new back");
  EXPECT_EQ(model.current_card().value("front").toString(), "new front");
  ASSERT_TRUE(wait_until([&] { return !model.unsaved_edit().isEmpty(); }));
  EXPECT_EQ(model.error().toStdString(), "Couldn't save card edit: database is locked");
  EXPECT_EQ(model.current_card().value("front").toString(), "<b>front of c1</b>");
  EXPECT_EQ(model.unsaved_edit().value("front").toString(), "new front");

  core->action_error.clear();
  model.applyCardEdit("c1", "new front", "new back");
  EXPECT_TRUE(model.unsaved_edit().isEmpty());
  ASSERT_TRUE(wait_until([&] { return core->edits.contains("c1"); }));
}

TEST_F(ReviewSessionTest, ACardSavedByTheEditorShowsWhatIsStored) {
  auto& model = loaded(cards(2));
  core->due[0].front_content = "edited front";  // what the editor stored
  model.reloadCard("c1");
  ASSERT_TRUE(wait_until([&] { return model.current_card().value("front").toString() == "edited front"; }));
  EXPECT_EQ(model.current_card().value("back").toString(), "back of c1");
}

TEST_F(ReviewSessionTest, AFlagRefusedAfterMovingOnIsRestoredOnTheSameCard) {
  auto& model = loaded(cards(3));
  core->action_error = "locked";
  std::promise<void> release;
  core->flag_gate = release.get_future().share();
  model.flagCurrentCard(2);
  answer("good");  // the flag write is still waiting: the next card is shown
  model.flagCurrentCard(4);
  release.set_value();
  // Both refusals come back, in either order: each card gets its flag back.
  ASSERT_TRUE(
      wait_until([&] { return !model.error().isEmpty() && model.cards()[0].flag == 0 && model.cards()[1].flag == 0; }));
  EXPECT_EQ(model.current_card().value("id").toString(), "c2");
}

TEST_F(ReviewSessionTest, SuspendingTheLastCardCompletesTheSession) {
  auto& model = loaded(cards(2));
  answer("good");
  // The day was credited by the answer; the session's own writes end with
  // the close.
  QSignalSpy closed(&model, &ReviewSessionViewModel::sessionClosed);
  model.suspendCurrentCard();
  ASSERT_TRUE(wait_until([&] { return model.is_session_complete(); }));
  EXPECT_EQ(model.reviewed_count(), 1);
  ASSERT_TRUE(wait_until([&] { return closed.count() > 0; }));
  EXPECT_FALSE(model.streak_result().isEmpty());
  EXPECT_EQ(core->bonus_calls, 1);
}

TEST_F(ReviewSessionTest, QueuedReplaysAreStoredAndOnlyTheFailedOneStaysQueued) {
  settings.values.insert(
      "travik_pending_review_replays",
      R"([{"cardId":"a","rating":"good","userId":"local","now":"2024-05-01T10:00:00.000Z","durationMs":10},
          {"cardId":"b","rating":"again","userId":"local","now":"2024-05-01T10:01:00.000Z","durationMs":20},
          {"cardId":"c","rating":"easy","userId":"local","now":"2024-05-01T10:02:00.000Z","durationMs":30}])");
  core->failing_cards = {"b"};
  auto& model = loaded(cards(1));
  ASSERT_EQ(core->reviews.size(), 2u);
  EXPECT_EQ(core->reviews[0].card_id, "a");
  EXPECT_EQ(core->reviews[1].card_id, "c");
  EXPECT_EQ(model.gems_earned(), 0);
  EXPECT_TRUE(core->review_gem_awards.empty());
  const auto left = travik::review::PendingReplays(settings).take_all();
  ASSERT_TRUE(left.has_value());
  ASSERT_EQ(left->size(), 1u);
  EXPECT_EQ((*left)[0].card_id, "b");
}

// A setting the load cannot read counts as off; the application log says
// which read failed, where the Debug Log screen shows it.
TEST_F(ReviewSessionTest, SettingsTheLoadCannotReadCountAsOffAndAreLogged) {
  app::TravikLogger logger;
  core->double_gems = true;
  core->double_gems_error = "double gems: database is locked";
  core->show_timer_error = "timer: database is locked";
  core->due = cards(1);
  vm = std::make_unique<ReviewSessionViewModel>(ReviewSessionViewModel::Parts{
      .core = core, .settings = &settings, .sounds = &sounds, .logger = &logger, .pool = &pool});
  vm->loadSession();
  ASSERT_TRUE(wait_until([&] { return !vm->is_loading() && logger.entries().size() == 2; }));
  EXPECT_FALSE(vm->show_timer());
  EXPECT_EQ(vm->card_count(), 1);
  std::vector<std::string> logged;
  for (const auto& entry : logger.entries()) {
    EXPECT_EQ(entry.level, app::LogLevel::error);
    EXPECT_EQ(entry.context, "ReviewSessionViewModel::loadSession");
    logged.push_back(entry.message.toStdString());
  }
  std::sort(logged.begin(), logged.end());
  EXPECT_EQ(logged, (std::vector<std::string>{"Double gems not read: double gems: database is locked",
                                              "The card timer setting not read: timer: database is locked"}));
  vm->showAnswer();
  vm->rate("good");
  ASSERT_TRUE(wait_until([&] { return vm->is_session_complete() && !vm->is_submitting(); }));
  ASSERT_TRUE(wait_until([&] { return vm->gems_earned() == 1 + 10 + 5; }));  // single gems, not double
}

TEST_F(ReviewSessionTest, ReviewKeysActOnTheSessionButNotWhileASheetHasTheKeyboard) {
  auto& model = loaded(cards(2));
  EXPECT_FALSE(model.handleKey(false, "3", false, false));  // question side: digits pass
  EXPECT_FALSE(model.handleKey(true, " ", false, true));    // a sheet is open
  EXPECT_FALSE(model.is_answer_shown());
  EXPECT_TRUE(model.handleKey(true, " ", false, false));
  EXPECT_TRUE(model.is_answer_shown());
  EXPECT_FALSE(model.handleKey(false, "3", false, true));  // typing "3" in the editor
  EXPECT_FALSE(model.handleKey(false, "3", true, false));  // Ctrl-3
  EXPECT_TRUE(core->reviews.empty());
  EXPECT_TRUE(model.handleKey(false, "1", false, false));
  ASSERT_TRUE(wait_until([&] { return model.reviewed_count() == 1; }));
  EXPECT_EQ(core->reviews[0].rating, Rating::Again);
  EXPECT_EQ(sounds.played, (std::vector<ReviewSound>{ReviewSound::CardFlip, ReviewSound::Incorrect}));
}

TEST_F(ReviewSessionTest, EachMomentOfASessionMakesItsSound) {
  auto& model = loaded(cards(2));
  model.revealAnswer();
  model.revealAnswer();  // already shown: no second flip
  for (const char* rating : {"again", "hard", "good", "easy"}) model.playRatingSound(rating);
  answer("good");
  answer("good");
  ASSERT_TRUE(model.is_session_complete());
  EXPECT_EQ(sounds.played,
            (std::vector<ReviewSound>{ReviewSound::CardFlip, ReviewSound::Incorrect, ReviewSound::Correct,
                                      ReviewSound::Correct, ReviewSound::Correct, ReviewSound::SessionComplete}));
  // A deck with nothing due goes straight to the summary, with its sound.
  sounds.played.clear();
  loaded({});
  EXPECT_EQ(sounds.played, std::vector<ReviewSound>{ReviewSound::SessionComplete});
}

TEST_F(ReviewSessionTest, ADoubleClickRevealsAndASingleOneOnlyWhenChosen) {
  struct Case {
    std::optional<QByteArray> setting;
    int taps;
    bool reveals;
  };
  const std::vector<Case> cases = {
      {std::nullopt, 1, false}, {std::nullopt, 2, true}, {"false", 1, false}, {"true", 1, true}, {"true", 2, true},
  };
  for (const Case& c : cases) {
    settings.values.remove("travik_tap_to_reveal_enabled");
    if (c.setting) settings.values.insert("travik_tap_to_reveal_enabled", *c.setting);
    auto& model = loaded(cards(1));
    sounds.played.clear();
    model.cardTapped(c.taps);
    EXPECT_EQ(model.is_answer_shown(), c.reveals) << (c.setting ? c.setting->toStdString() : "absent") << c.taps;
    model.cardTapped(2);  // once shown, clicks change nothing
    EXPECT_EQ(sounds.played, std::vector<ReviewSound>{ReviewSound::CardFlip});
  }
}

TEST_F(ReviewSessionTest, ALifeDrainRunSoundsItsFirstFeverOnceAndItsEnd) {
  auto& model = loaded(cards(30), true);
  for (int i = 0; i < 7; ++i) answer("good");  // fever from the fifth (combo above 4)
  ASSERT_TRUE(wait_until([&] { return !sounds.played.empty(); }));
  for (int i = 0; i < 10 && !model.is_game_over(); ++i) answer("again");
  ASSERT_TRUE(model.is_game_over());
  // Played again at once, before the first run's close writes are back:
  // each rating of the new run is still stored and counted.
  model.restartLifeDrain();
  for (int i = 0; i < 10 && !model.is_game_over(); ++i) answer("again");
  ASSERT_TRUE(model.is_game_over());
  // The first run is a new best; the second, all misses, is not.
  EXPECT_EQ(sounds.played, (std::vector<ReviewSound>{ReviewSound::StreakMilestone, ReviewSound::AchievementUnlock,
                                                     ReviewSound::SessionComplete}));
}

// The user's sound-effects switch, read as each session plays: off, the
// session is silent; on, revealing the answer flips once.
TEST_F(ReviewSessionTest, TheEffectsSwitchSilencesTheSessionsSounds) {
  struct RecordingEffects final : system::EffectPlayer {
    void play_from_start(system::SoundEffect effect) override { played->push_back(effect); }
    std::vector<system::SoundEffect>* played;
  };
  for (const bool on : {false, true}) {
    std::vector<system::SoundEffect> played;
    auto effects = std::make_unique<RecordingEffects>();
    effects->played = &played;
    settings.values.insert("travik.audio.sfx.enabled", on ? "true" : "false");
    review::QtReviewSounds own_sounds(std::move(effects), QUrl(), settings);
    core->due = cards(1);
    vm = std::make_unique<ReviewSessionViewModel>(ReviewSessionViewModel::Parts{
        .core = core, .settings = &settings, .sounds = &own_sounds, .speaker = &speaker, .pool = &pool});
    vm->loadSession();
    ASSERT_TRUE(wait_until([&] { return !vm->is_loading(); }));
    vm->revealAnswer();
    vm->revealAnswer();  // already shown
    EXPECT_EQ(played,
              on ? std::vector<system::SoundEffect>{system::SoundEffect::CardFlip} : std::vector<system::SoundEffect>{})
        << (on ? "on" : "off");
    vm.reset();
    pool.waitForDone();
  }
}

TEST_F(ReviewSessionTest, TheSessionStartsMutesAndEndsItsMusic) {
  std::vector<std::string> all_calls;
  app::BackgroundMusicService music(std::make_unique<system::RecordingMusicPlayer>(&all_calls));
  auto transport = [&] {
    std::vector<std::string> kept;
    for (const auto& call : all_calls) {
      if (call == "play" || call == "pause" || call == "resume" || call == "stop") kept.push_back(call);
    }
    return kept;
  };
  music.set_enabled(true);  // for reviews only
  core->due = cards(2);
  vm = std::make_unique<ReviewSessionViewModel>(ReviewSessionViewModel::Parts{
      .core = core, .settings = &settings, .sounds = &sounds, .music = &music, .pool = &pool});
  QSignalSpy music_changes(vm.get(), &ReviewSessionViewModel::musicChanged);
  EXPECT_TRUE(vm->music_enabled());
  vm->loadSession();
  ASSERT_TRUE(wait_until([&] { return !vm->is_loading(); }));
  EXPECT_EQ(transport(), std::vector<std::string>{"play"});  // once the cards are in
  music_changes.clear();
  vm->toggleMusicMute();
  EXPECT_TRUE(vm->music_muted());
  EXPECT_EQ(music_changes.count(), 1);
  answer("good");
  vm->toggleMusicMute();
  EXPECT_FALSE(vm->music_muted());
  answer("good");
  ASSERT_TRUE(vm->is_session_complete());
  ASSERT_TRUE(wait_until([&] { return transport().size() == 4; }));  // stopped once faded out
  EXPECT_EQ(transport(), (std::vector<std::string>{"play", "pause", "resume", "stop"}));
  vm.reset();  // before the music it follows
}

TEST_F(ReviewSessionTest, RatingKeysGoThroughTheScreenWhenItAsks) {
  auto& model = loaded(cards(1));
  model.setProperty("ratesThroughScreen", true);
  QSignalSpy requested(&model, &ReviewSessionViewModel::ratingRequested);
  model.showAnswer();
  EXPECT_TRUE(model.handleKey(false, "4", false, false));
  ASSERT_EQ(requested.count(), 1);
  EXPECT_EQ(requested.at(0).at(0).toString(), "easy");
  EXPECT_FALSE(model.is_submitting());
}

TEST_F(ReviewSessionTest, SpeechReadsTheRightSideWithoutMarkupAndNeverAnOcclusion) {
  auto cloze = card("z", facade::FfiCardType::Cloze);
  cloze.front_content = "The capital is {{c1::<i>Paris</i>::city}}.";
  auto occlusion = card("o", facade::FfiCardType::ImageOcclusion);
  auto& model = loaded({cloze, card("b"), occlusion});
  EXPECT_TRUE(model.handleKey(false, "s", false, false));
  EXPECT_TRUE(model.handleKey(false, "s", false, false));  // the second press stops
  EXPECT_FALSE(speaker.speaking);
  model.showAnswer();
  model.speakCurrentCard();
  answer("good");
  model.showAnswer();
  model.speakCurrentCard();
  answer("good");
  EXPECT_TRUE(model.handleKey(false, "s", false, false));  // swallowed, says nothing
  EXPECT_EQ(speaker.said, (std::vector<QString>{"The capital is blank.", "The capital is Paris.", "back of b"}));
}

// The card menus' speech item reads, then stops what it reads.
TEST_F(ReviewSessionTest, TheSpeechItemStopsAReadingUnderWay) {
  auto& model = loaded({card("b")});
  EXPECT_FALSE(model.isSpeaking());
  model.toggleSpeech();
  EXPECT_TRUE(model.isSpeaking());
  EXPECT_EQ(speaker.said, std::vector<QString>{"front of b"});
  model.toggleSpeech();
  EXPECT_FALSE(model.isSpeaking());
  EXPECT_EQ(speaker.said.size(), 1u);
}

// Where nothing can speak, "s" and the speech item say why instead.
TEST_F(ReviewSessionTest, SpeechWhereNothingCanSpeakSaysWhy) {
  speaker.reason = QString::fromUtf8(system::speech_text::no_engine);
  auto& model = loaded({card("b")});
  QSignalSpy unavailable(&model, &ReviewSessionViewModel::speechUnavailable);
  EXPECT_EQ(model.speechUnavailableReason(), speaker.reason);
  EXPECT_TRUE(model.handleKey(false, "s", false, false));
  model.toggleSpeech();
  ASSERT_EQ(unavailable.count(), 2);
  EXPECT_EQ(unavailable.at(0).at(0).toString(), speaker.reason);
  EXPECT_TRUE(speaker.said.empty());
  EXPECT_FALSE(model.isSpeaking());
}

// No sound output shows only once a reading starts: the first "s" says why.
TEST_F(ReviewSessionTest, AReadingThatFailsSaysWhyAtTheFirstAttempt) {
  auto& model = loaded({card("b")});
  QSignalSpy unavailable(&model, &ReviewSessionViewModel::speechUnavailable);
  EXPECT_TRUE(model.handleKey(false, "s", false, false));
  ASSERT_EQ(speaker.said.size(), 1u);
  speaker.fail(QString::fromUtf8(system::speech_text::no_sound_output));
  ASSERT_EQ(unavailable.count(), 1);
  EXPECT_EQ(unavailable.at(0).at(0).toString(), "Travik can't read cards aloud: no sound output is working.");
  EXPECT_FALSE(model.isSpeaking());
}

TEST_F(ReviewSessionTest, MomentumTagsOfATwentyCardSession) {
  auto& model = loaded(cards(20));
  std::map<int, QString> tags;
  for (int i = 1; i <= 20; ++i) {
    const int pulse = model.combo_pulse();
    answer(i == 3 ? "again" : "good");
    if (model.combo_pulse() != pulse) tags[i] = model.momentum_tag_text();
  }
  const std::map<int, QString> expected{
      {5, "5 CARDS"}, {10, "10 CARDS"}, {11, QString::fromUtf8("HALFWAY \u00b7 9 TO GO")}};
  EXPECT_EQ(tags, expected);
  EXPECT_EQ(model.best_run(), 17);  // ratings 4 to 20
}

TEST_F(ReviewSessionTest, AQuietSessionCountsButCelebratesNothing) {
  settings.values.insert("deepFocusDefault", "true");
  auto& model = loaded(cards(12));
  EXPECT_TRUE(model.quiet_session());
  EXPECT_EQ(model.reaction_pulse(), 0);  // no wave either
  for (int i = 0; i < 6; ++i) answer("good");
  EXPECT_EQ(model.combo(), 6);
  EXPECT_EQ(model.combo_pulse(), 0);
  EXPECT_TRUE(model.momentum_tag_text().isEmpty());
}

// A miss ends a fever streak: the next one is celebrated again.
TEST_F(ReviewSessionTest, EachFeverStreakOfARunIsCelebratedOnce) {
  auto& model = loaded(cards(30), true);
  for (int i = 0; i < 6; ++i) answer("good");  // fever from the fifth
  ASSERT_TRUE(wait_until([&] { return sounds.played.size() == 1; }));
  answer("again");
  for (int i = 0; i < 6; ++i) answer("good");
  ASSERT_TRUE(wait_until([&] { return sounds.played.size() == 2; }));
  EXPECT_FALSE(model.is_game_over());
  EXPECT_EQ(sounds.played, (std::vector<ReviewSound>{ReviewSound::StreakMilestone, ReviewSound::StreakMilestone}));
}

TEST_F(ReviewSessionTest, LifeDrainMissesEndTheRunOnTheCardAndScoreIt) {
  auto& model = loaded(cards(20), true);
  EXPECT_TRUE(model.is_drain_running());
  answer("good");  // combo 1: 100 → 100
  answer("hard");
  for (int i = 0; i < 10 && !model.is_game_over(); ++i) answer("again");
  ASSERT_TRUE(model.is_game_over());
  EXPECT_FALSE(model.is_drain_running());
  // 12 answers reached 0 health: 100 - 10 x 10.
  EXPECT_EQ(model.current_card().value("id").toString(), "c12");
  const auto score = model.life_drain_score();
  // 2 survived, best combo 1, accuracy 2/12 = 16.67 %: 200 + 25 + 16.
  EXPECT_EQ(score.value("score").toLongLong(), 241);
  EXPECT_EQ(score.value("gemsAwarded").toInt(), 1);
  EXPECT_TRUE(score.value("isNewBest").toBool());
  EXPECT_FALSE(model.is_session_complete());
  ASSERT_TRUE(wait_until([&] { return !model.streak_result().isEmpty(); }));

  model.restartLifeDrain();
  EXPECT_FALSE(model.is_game_over());
  EXPECT_DOUBLE_EQ(model.hp(), 100);
  EXPECT_EQ(model.current_card().value("id").toString(), "c12");
  for (int i = 0; i < 10 && !model.is_game_over(); ++i) answer("again");
  ASSERT_TRUE(model.is_game_over());
  EXPECT_FALSE(model.life_drain_score().value("isNewBest").toBool());
  EXPECT_EQ(model.life_drain_score().value("personalBest").toLongLong(), 241);
  EXPECT_TRUE(wait_until([&] { return !model.is_submitting(); }));
  EXPECT_EQ(core->bonus_calls, 1);  // once per session
  // The second run (0) did not beat the deck's 241: nothing more is sent.
  EXPECT_EQ(backend.bests, std::vector<std::int64_t>{241});
}

TEST_F(ReviewSessionTest, EachNewDeckBestIsSentAndARunWithoutAnswersPaysOneGem) {
  auto& first = loaded(cards(3), true);
  for (int i = 0; i < 3; ++i) answer("good");
  ASSERT_TRUE(first.is_game_over());
  // 3 survived, best combo 3, accuracy 100 %: 300 + 75 + 100.
  EXPECT_EQ(first.life_drain_score().value("score").toLongLong(), 475);
  ASSERT_TRUE(wait_until([&] { return !first.is_submitting() && !first.streak_result().isEmpty(); }));
  vm.reset();
  pool.waitForDone();
  core->review_gem_awards.clear();

  // Another deck: its only card is suspended before any answer, which ends
  // the run with a score below the first deck's best.
  core->due = cards(1);
  auto& second = make(true);
  second.set_deck_id("deck-2");
  second.loadSession();
  ASSERT_TRUE(wait_until([&] { return !second.is_loading(); }));
  second.suspendCurrentCard();
  ASSERT_TRUE(wait_until([&] { return second.is_game_over(); }));
  const auto score = second.life_drain_score();
  EXPECT_EQ(score.value("score").toLongLong(), 0);
  EXPECT_EQ(score.value("gemsAwarded").toInt(), 1);
  EXPECT_TRUE(score.value("isNewBest").toBool());
  EXPECT_EQ(score.value("personalBest").toLongLong(), 475);
  ASSERT_TRUE(wait_until([&] {
    std::lock_guard lock(core->mutex);
    return !core->review_gem_awards.empty();
  }));
  {
    std::lock_guard lock(core->mutex);
    EXPECT_EQ(core->review_gem_awards, std::vector<std::int32_t>{1});
  }
  EXPECT_EQ(backend.bests, (std::vector<std::int64_t>{475, 0}));
}

TEST_F(ReviewSessionTest, GameOverAsksForTheFriendsBestRunsOncePerRun) {
  backend.leaderboard = {{"0a1b2c3d-aaaa-4bbb-8ccc-ddddeeeeffff", "<b>ana</b>", 1200, 11, 6},
                         {"1a1b2c3d-aaaa-4bbb-8ccc-ddddeeeeffff", "bo", 900, 8, 3}};
  auto& model = loaded(cards(3), true);
  model.loadFriendLeaderboard();  // the run goes on: nothing to show yet
  EXPECT_EQ(backend.leaderboard_fetches, 0);
  for (int i = 0; i < 3; ++i) answer("good");
  ASSERT_TRUE(model.is_game_over());
  model.loadFriendLeaderboard();
  model.loadFriendLeaderboard();  // the screen shown again: no second request
  EXPECT_EQ(backend.leaderboard_fetches, 1);
  const QVariantList rows = model.friend_leaderboard();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].toMap().value("handle").toString(), "<b>ana</b>");
  EXPECT_EQ(rows[0].toMap().value("bestScore").toLongLong(), 1200);
  EXPECT_EQ(rows[1].toMap().value("userId").toString(), "1a1b2c3d-aaaa-4bbb-8ccc-ddddeeeeffff");
  core->due = cards(2);
  model.restartLifeDrain();
  EXPECT_TRUE(model.friend_leaderboard().isEmpty());
}

TEST_F(ReviewSessionTest, ARunOutOfCardsRestartsOnTheDueCardsLoadedAgain) {
  auto& model = loaded(cards(1), true);
  answer("good");
  ASSERT_TRUE(model.is_game_over());
  EXPECT_FALSE(model.is_session_complete());
  core->due = cards(2);
  model.restartLifeDrain();
  ASSERT_TRUE(wait_until([&] { return !model.is_loading() && model.card_count() == 2; }));
  EXPECT_EQ(core->due_card_loads, 2);
  EXPECT_EQ(model.current_index(), 0);
  EXPECT_TRUE(model.is_drain_running());
}

}  // namespace
}  // namespace travik::features
