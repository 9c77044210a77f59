#include "review_session_fixture.h"

namespace travik::features {
namespace {

using namespace review_session_test;

TEST_F(ReviewSessionTest, ALifeDrainRunSoundsItsFirstFeverOnceAndItsEnd) {
  auto& model = loaded(cards(30), true);
  for (int i = 0; i < 7; ++i) answer("good");  // fever from the fifth (combo above 4)
  ASSERT_TRUE(wait_until([&] { return !sounds.played.empty(); }));
  for (int i = 0; i < 10 && !model.life_drain()->is_game_over(); ++i) answer("again");
  ASSERT_TRUE(model.life_drain()->is_game_over());
  // Played again at once, before the first run's close writes are back:
  // each rating of the new run is still stored and counted.
  model.life_drain()->restartLifeDrain();
  for (int i = 0; i < 10 && !model.life_drain()->is_game_over(); ++i) answer("again");
  ASSERT_TRUE(model.life_drain()->is_game_over());
  // The first run is a new best; the second, all misses, is not.
  EXPECT_EQ(sounds.played, (std::vector<ReviewSound>{ReviewSound::StreakMilestone, ReviewSound::AchievementUnlock,
                                                     ReviewSound::SessionComplete}));
}

// A miss ends a fever streak: the next one is celebrated again.
TEST_F(ReviewSessionTest, EachFeverStreakOfARunIsCelebratedOnce) {
  auto& model = loaded(cards(30), true);
  for (int i = 0; i < 6; ++i) answer("good");  // fever from the fifth
  ASSERT_TRUE(wait_until([&] { return sounds.played.size() == 1; }));
  answer("again");
  for (int i = 0; i < 6; ++i) answer("good");
  ASSERT_TRUE(wait_until([&] { return sounds.played.size() == 2; }));
  EXPECT_FALSE(model.life_drain()->is_game_over());
  EXPECT_EQ(sounds.played, (std::vector<ReviewSound>{ReviewSound::StreakMilestone, ReviewSound::StreakMilestone}));
}

// The run counts its own combo; the feedback shows it as it moves: a
// growing combo pulses, a miss and the run's end set it back.
TEST_F(ReviewSessionTest, TheFeedbackShowsTheRunsComboAsItMoves) {
  auto& model = loaded(cards(5), true);
  struct Step {
    const char* rating;
    int combo;
    int pulse;
  };
  const std::vector<Step> steps = {
      {"good", 1, 1}, {"easy", 2, 2}, {"again", 0, 2},
      {"good", 1, 3}, {"good", 0, 4},  // the last card: the run is over
  };
  for (const Step& step : steps) {
    answer(step.rating);
    EXPECT_EQ(model.feedback()->combo(), step.combo) << step.rating;
    EXPECT_EQ(model.feedback()->combo_pulse(), step.pulse) << step.rating;
  }
  EXPECT_TRUE(model.life_drain()->is_game_over());
}

TEST_F(ReviewSessionTest, LifeDrainMissesEndTheRunOnTheCardAndScoreIt) {
  auto& model = loaded(cards(20), true);
  EXPECT_TRUE(model.life_drain()->is_drain_running());
  answer("good");  // combo 1: 100 → 100
  answer("hard");
  for (int i = 0; i < 10 && !model.life_drain()->is_game_over(); ++i) answer("again");
  ASSERT_TRUE(model.life_drain()->is_game_over());
  EXPECT_FALSE(model.life_drain()->is_drain_running());
  // 12 answers reached 0 health: 100 - 10 x 10.
  EXPECT_EQ(model.card()->current_card().value("id").toString(), "c12");
  const auto score = model.life_drain()->life_drain_score();
  // 2 survived, best combo 1, accuracy 2/12 = 16.67 %: 200 + 25 + 16.
  EXPECT_EQ(score.value("score").toLongLong(), 241);
  EXPECT_EQ(score.value("gemsAwarded").toInt(), 1);
  EXPECT_TRUE(score.value("isNewBest").toBool());
  EXPECT_FALSE(model.is_session_complete());
  ASSERT_TRUE(wait_until([&] { return !model.summary()->streak_result().isEmpty(); }));

  model.life_drain()->restartLifeDrain();
  EXPECT_FALSE(model.life_drain()->is_game_over());
  EXPECT_DOUBLE_EQ(model.life_drain()->hp(), 100);
  EXPECT_EQ(model.card()->current_card().value("id").toString(), "c12");
  for (int i = 0; i < 10 && !model.life_drain()->is_game_over(); ++i) answer("again");
  ASSERT_TRUE(model.life_drain()->is_game_over());
  EXPECT_FALSE(model.life_drain()->life_drain_score().value("isNewBest").toBool());
  EXPECT_EQ(model.life_drain()->life_drain_score().value("personalBest").toLongLong(), 241);
  EXPECT_TRUE(wait_until([&] { return !model.is_submitting(); }));
  EXPECT_EQ(core->bonus_calls, 1);  // once per session
  // The second run (0) did not beat the deck's 241: nothing more is sent.
  EXPECT_EQ(backend.bests, std::vector<std::int64_t>{241});
}

TEST_F(ReviewSessionTest, EachNewDeckBestIsSentAndARunWithoutAnswersPaysOneGem) {
  auto& first = loaded(cards(3), true);
  for (int i = 0; i < 3; ++i) answer("good");
  ASSERT_TRUE(first.life_drain()->is_game_over());
  // 3 survived, best combo 3, accuracy 100 %: 300 + 75 + 100.
  EXPECT_EQ(first.life_drain()->life_drain_score().value("score").toLongLong(), 475);
  ASSERT_TRUE(wait_until([&] { return !first.is_submitting() && !first.summary()->streak_result().isEmpty(); }));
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
  second.card()->suspendCurrentCard();
  ASSERT_TRUE(wait_until([&] { return second.life_drain()->is_game_over(); }));
  const auto score = second.life_drain()->life_drain_score();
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
  model.life_drain()->loadFriendLeaderboard();  // the run goes on: nothing to show yet
  EXPECT_EQ(backend.leaderboard_fetches, 0);
  for (int i = 0; i < 3; ++i) answer("good");
  ASSERT_TRUE(model.life_drain()->is_game_over());
  model.life_drain()->loadFriendLeaderboard();
  model.life_drain()->loadFriendLeaderboard();  // the screen shown again: no second request
  EXPECT_EQ(backend.leaderboard_fetches, 1);
  const QVariantList rows = model.life_drain()->friend_leaderboard();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].toMap().value("handle").toString(), "<b>ana</b>");
  EXPECT_EQ(rows[0].toMap().value("bestScore").toLongLong(), 1200);
  EXPECT_EQ(rows[1].toMap().value("userId").toString(), "1a1b2c3d-aaaa-4bbb-8ccc-ddddeeeeffff");
  core->due = cards(2);
  model.life_drain()->restartLifeDrain();
  EXPECT_TRUE(model.life_drain()->friend_leaderboard().isEmpty());
}

TEST_F(ReviewSessionTest, ARunOutOfCardsRestartsOnTheDueCardsLoadedAgain) {
  auto& model = loaded(cards(1), true);
  answer("good");
  ASSERT_TRUE(model.life_drain()->is_game_over());
  EXPECT_FALSE(model.is_session_complete());
  core->due = cards(2);
  model.life_drain()->restartLifeDrain();
  ASSERT_TRUE(wait_until([&] { return !model.is_loading() && model.card()->card_count() == 2; }));
  EXPECT_EQ(core->due_card_loads, 2);
  EXPECT_EQ(model.card()->current_index(), 0);
  EXPECT_TRUE(model.life_drain()->is_drain_running());
}

}  // namespace
}  // namespace travik::features
