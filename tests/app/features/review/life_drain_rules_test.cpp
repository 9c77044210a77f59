/*
 * Pins the arithmetic of the life-drain game with worked numbers: drain, heartbeat and vignette as
 * plain functions, then a LifeDrainRun fed with ratings or ticks, then its score. A run starts at
 * 100 health; Again takes 10 and clears the combo, while Good heals and extends it. The expected
 * values build on each other, so changing one rate moves the literals of several tests.
 */
#include "review/logic/life_drain_rules.h"

#include <gtest/gtest.h>

namespace travik::review {
namespace {

// The rate is 0.10 plus 0.05 per full ten survivors: 45 gives 0.10 + 4 * 0.05 = 0.30. A second
// holds ten ticks.
TEST(LifeDrainRules, DrainSpeedsUpEveryTenSurvivedCards) {
  struct Case {
    int survived;
    double per_tick;
    double per_second;
  };
  const Case cases[] = {
      {0, 0.10, 1.0},  {9, 0.10, 1.0},  {10, 0.15, 1.5}, {19, 0.15, 1.5},
      {20, 0.20, 2.0}, {30, 0.25, 2.5}, {45, 0.30, 3.0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(drain_per_tick(c.survived), c.per_tick) << c.survived;
    EXPECT_DOUBLE_EQ(drain_per_second(c.survived), c.per_second) << c.survived;
  }
}

TEST(LifeDrainRules, HeartbeatStrictlyBelowTwenty) {
  EXPECT_TRUE(needs_heartbeat(19.9));
  EXPECT_FALSE(needs_heartbeat(20));
  EXPECT_FALSE(needs_heartbeat(0));
}

// Opacity is 0.55 times the share of health lost; a maximum of 0 gives 0 instead of a division by
// zero.
TEST(LifeDrainRules, VignetteGrowsAsHealthFalls) {
  EXPECT_DOUBLE_EQ(vignette_opacity(100, 100), 0);
  EXPECT_DOUBLE_EQ(vignette_opacity(50, 100), 0.275);
  EXPECT_DOUBLE_EQ(vignette_opacity(0, 100), 0.55);
  EXPECT_DOUBLE_EQ(vignette_opacity(10, 0), 0);
}

TEST(LifeDrainRules, HealingGrowsWithTheComboAndCapsAtFullHealth) {
  LifeDrainRun run;
  // Lose 30 first, then heal 6, 7, 8, 9, 10: 70 → 76 → 83 → 91 → 100 (capped).
  for (int i = 0; i < 3; ++i) run.apply(Rating::Again);
  EXPECT_DOUBLE_EQ(run.hp(), 70);
  const double expected[] = {76, 83, 91, 100};
  // Each step heals 5 plus the new combo, so combo 1 gives 6 and combo 4 gives 9.
  for (double hp : expected) {
    EXPECT_TRUE(run.apply(Rating::Good).combo_step);
    EXPECT_DOUBLE_EQ(run.hp(), hp);
  }
  EXPECT_EQ(run.combo(), 4);
}

TEST(LifeDrainRules, HardKeepsComboAndHealthButSurvives) {
  LifeDrainRun run;
  run.apply(Rating::Again);
  run.apply(Rating::Good);  // 90 + 6
  const auto effect = run.apply(Rating::Hard);
  EXPECT_FALSE(effect.combo_step);
  EXPECT_DOUBLE_EQ(run.hp(), 96);
  EXPECT_EQ(run.combo(), 1);
  EXPECT_EQ(run.cards_survived(), 2);
}

TEST(LifeDrainRules, AgainToZeroEndsTheRunAtOnce) {
  LifeDrainRun run;
  LifeDrainRatingEffect effect;
  for (int i = 0; i < 10; ++i) effect = run.apply(Rating::Again);
  EXPECT_TRUE(effect.game_over);
  EXPECT_DOUBLE_EQ(run.hp(), 0);
  run.finish();
  EXPECT_FALSE(run.apply(Rating::Good).combo_step);  // over: nothing counts
  EXPECT_EQ(run.answer_count(), 10);
}

TEST(LifeDrainRules, TickDrainsToZeroInAHundredSecondsWithoutAnswers) {
  LifeDrainRun run;
  // The tick that empties the health returns true and ends the loop uncounted, hence ticks + 1
  // below.
  int ticks = 0;
  while (!run.tick()) ++ticks;
  // 1000 ticks of 0.1 (floating point may land the last one a tick apart).
  EXPECT_NEAR(ticks + 1, 1000, 1);
  EXPECT_DOUBLE_EQ(run.hp(), 0);
}

TEST(LifeDrainRules, TenthSurvivorIsFlagged) {
  LifeDrainRun run;
  for (int i = 1; i <= 9; ++i) EXPECT_FALSE(run.apply(Rating::Hard).tenth_survivor) << i;
  EXPECT_TRUE(run.apply(Rating::Easy).tenth_survivor);
}

// Score is 100 per survivor, 25 per step of the best combo and the truncated accuracy: two perfect
// cards give 200 + 50 + 100 = 350. Gems are half the survivors rounded down, but at least 1.
TEST(LifeDrainRules, ScoresWorkedRuns) {
  struct Case {
    int survived, correct, answers, max_combo;
    double accuracy;
    std::int64_t score;
    int gems;
  };
  const Case cases[] = {
      // 7 of 9 correct, combo 4: 77.78 %, 700 + 100 + 77, 7 / 2 gems.
      {7, 7, 9, 4, 700.0 / 9, 877, 3},
      // No answer at all: accuracy 0, score 0, the one consolation gem.
      {0, 0, 0, 0, 0, 0, 1},
      {1, 1, 1, 1, 100, 225, 1},
      {2, 2, 2, 2, 100, 350, 1},
  };
  for (const auto& c : cases) {
    const auto result = score_life_drain_run(c.survived, c.correct, c.answers, c.max_combo);
    EXPECT_NEAR(result.accuracy_pct, c.accuracy, 1e-9) << c.survived;
    EXPECT_EQ(result.score, c.score) << c.survived;
    EXPECT_EQ(result.gems, c.gems) << c.survived;
  }
}

// Two Goods make combo 2, Again clears it, Hard adds nothing, four Goods reach 4 and the last
// Again clears it. Hard counts as survived and correct, so 7 of 9 leads to the 877 worked out
// above.
TEST(LifeDrainRules, FinishScoresTheRunItPlayed) {
  LifeDrainRun run;
  const Rating answers[] = {Rating::Good, Rating::Good, Rating::Again, Rating::Hard, Rating::Good,
                            Rating::Good, Rating::Good, Rating::Good,  Rating::Again};
  for (Rating r : answers) run.apply(r);
  const auto result = run.finish();
  EXPECT_EQ(result.score, 877);
  EXPECT_EQ(result.max_combo, 4);
  EXPECT_EQ(run.combo(), 0);
  EXPECT_TRUE(run.is_over());
}

TEST(LifeDrainRules, RestartNeedsACardLeft) {
  EXPECT_EQ(life_drain_restart(3, 5), LifeDrainRestart::OnCurrentCard);
  EXPECT_EQ(life_drain_restart(5, 5), LifeDrainRestart::ReloadDueCards);
  EXPECT_EQ(life_drain_restart(0, 0), LifeDrainRestart::ReloadDueCards);
}

}  // namespace
}  // namespace travik::review
