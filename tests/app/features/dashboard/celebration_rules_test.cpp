/*
 * Checks the rules that pick at most one celebration from the dashboard's inputs and a memory of
 * what was shown before. Each decision returns an updated memory, and the tests pass it to the
 * next call, because that is what stops a repeat. An empty memory stands for a user to whom
 * nothing has been shown. A separate table checks the gems paid for streak milestones.
 */
#include "app/features/dashboard/celebration_rules.h"

#include <gtest/gtest.h>

namespace travik::features::dashboard {
namespace {

// Fixes the day and marks the stats as loaded; a test then sets just the inputs its rule depends
// on.
CelebrationInputs loaded(int64_t gems = 0) {
  CelebrationInputs in;
  in.stats_loaded = true;
  in.stats.gems = gems;
  in.today = "2024-05-10";
  return in;
}

TEST(Celebration, WelcomeBackOncePerGap) {
  CelebrationInputs in = loaded();
  in.days_since_review = 2;
  EXPECT_EQ(decide_celebration(in, {}).kind, CelebrationKind::none);

  // Three days is the shortest gap that is welcomed; two days gave nothing.
  in.days_since_review = 3;
  const auto first = decide_celebration(in, {});
  EXPECT_EQ(first.kind, CelebrationKind::welcome_back);
  EXPECT_EQ(first.comeback_days, 3);
  EXPECT_EQ(first.memory.last_comeback_gap, 3);

  // The remembered gap of 3 silences another 3, but a longer gap of 5 shows again. A review today,
  // 0 days since, resets the remembered gap to 0.
  EXPECT_EQ(decide_celebration(in, first.memory).kind, CelebrationKind::none);
  in.days_since_review = 5;
  EXPECT_EQ(decide_celebration(in, first.memory).comeback_days, 5);
  in.days_since_review = 0;
  EXPECT_EQ(decide_celebration(in, first.memory).memory.last_comeback_gap, 0);
}

TEST(Celebration, PerfectDayOncePerDay) {
  CelebrationInputs in = loaded();
  in.stats.studied_today = 12;
  const auto first = decide_celebration(in, {});
  EXPECT_EQ(first.kind, CelebrationKind::perfect_day);
  EXPECT_EQ(first.perfect_day_cards, 12);
  EXPECT_EQ(decide_celebration(in, first.memory).kind, CelebrationKind::none);
  // One card still due rules out a perfect day, even with 12 studied and nothing remembered.
  in.stats.total_due = 1;
  EXPECT_EQ(decide_celebration(in, {}).kind, CelebrationKind::none);
}

TEST(Celebration, LevelIsSeededSilentlyAfterTheFirstLoadOnly) {
  CelebrationInputs before_load;
  before_load.today = "2024-05-10";
  const auto unloaded = decide_celebration(before_load, {});
  EXPECT_EQ(unloaded.memory.last_level, std::nullopt);  // the initial zeros seed nothing

  // 250 gems make level 2. With no earlier level to compare, it is stored without a celebration;
  // 420 gems then make level 4, and the two levels gained pay 200 gems.
  const auto seeded = decide_celebration(loaded(250), unloaded.memory);
  EXPECT_EQ(seeded.kind, CelebrationKind::none);
  EXPECT_EQ(seeded.memory.last_level, 2);

  const auto up = decide_celebration(loaded(420), seeded.memory);
  EXPECT_EQ(up.kind, CelebrationKind::level_up);
  EXPECT_EQ(up.new_level, 4);
  EXPECT_EQ(up.bonus_gems, 200);
  EXPECT_EQ(up.memory.last_level, 4);
}

TEST(Celebration, PriorityWelcomeBackThenPerfectDayThenLevelUp) {
  CelebrationInputs in = loaded(420);
  in.days_since_review = 4;
  in.stats.studied_today = 3;
  // All three celebrations are due at once: 4 days away, 3 cards studied with none due, and level
  // 4 from 420 gems against a remembered 2.
  const CelebrationMemory memory{0, std::nullopt, 2};

  const auto first = decide_celebration(in, memory);
  EXPECT_EQ(first.kind, CelebrationKind::welcome_back);
  EXPECT_EQ(first.memory.last_level, 2);  // blocked, so tried again later

  in.comeback_acknowledged = true;
  in.comeback_showing = false;
  const auto second = decide_celebration(in, first.memory);
  EXPECT_EQ(second.kind, CelebrationKind::perfect_day);

  in.perfect_day_acknowledged = true;
  EXPECT_EQ(decide_celebration(in, second.memory).kind, CelebrationKind::level_up);

  // The same inputs and memory just gave a level-up, so the milestone on screen is what holds it
  // back.
  in.milestone_showing = true;
  EXPECT_EQ(decide_celebration(in, second.memory).kind, CelebrationKind::none);
}

TEST(MilestoneBonus, Table) {
  // A bonus needs the exact day: 45 lies between two milestones and pays nothing.
  const std::pair<int64_t, int64_t> cases[] = {{7, 25},     {30, 100},    {100, 250}, {200, 400}, {365, 1000},
                                               {500, 1500}, {1000, 3000}, {45, 0},    {0, 0}};
  for (const auto& [days, bonus] : cases) EXPECT_EQ(milestone_bonus_gems(days), bonus) << days;
}

}  // namespace
}  // namespace travik::features::dashboard
