/*
 * Checks the texts, rewards and motion figures behind the mascot's celebrations: streak
 * milestones, comeback greetings, particle bursts and the draggable banner. The functions are
 * called directly with plain numbers. One test runs the mascot's rewards against the core's streak
 * rules, so a change to either side alone fails here.
 */
#include "app/mascot/logic/celebration.h"

#include <gtest/gtest.h>

#include "core/gamification/streak_milestones.h"

namespace travik::mascot {
namespace {

TEST(Celebration, MilestoneTitles) {
  struct Case {
    int64_t days;
    const char* title;
  };
  const Case cases[] = {{7, "1 Week Streak!"},       {30, "1 Month Streak!"}, {365, "One Year Streak!"},
                        {1000, "1,000 Day Streak!"}, {42, "42 Day Streak!"},  {2000, "2000 Day Streak!"}};
  // Lengths without a title of their own, such as 42 and 2000, use a general pattern that has no
  // thousands separator, while the title for 1000 has one.
  for (const Case& c : cases) EXPECT_EQ(milestone_title(c.days), c.title) << c.days;
  EXPECT_EQ(milestone_subtitle(42), "Amazing streak!");
  EXPECT_EQ(milestone_subtitle(7), "Seven days! You're building a real habit!");
}

TEST(Celebration, FreezeLines) {
  EXPECT_EQ(freeze_gift_line(100), "+1 streak freeze, on me. You've earned some slack.");
  EXPECT_EQ(freeze_gift_line(365), "+2 streak freezes, on me. You've earned some slack.");
  EXPECT_EQ(freeze_gift_line(1000), "+3 streak freezes, on me. You've earned some slack.");
  // No gift is 0, both for 7, which has its own title, and for 42, which doesn't.
  for (int64_t days : {7, 30, 200, 500, 42}) EXPECT_EQ(milestone_freeze_gifts(days), 0) << days;
}

// The home screen's bonuses and freeze gifts announce what the core's
// streak rules pay: all seven milestones agree, and no other length pays.
TEST(Celebration, MilestonesAgreeWithTheCoreStreakRules) {
  int milestones = 0;
  // The range runs past 1000 so that lengths beyond that milestone are checked too. The count at
  // the end keeps the test from passing if both sides paid nothing.
  for (int32_t days = 1; days <= 1100; ++days) {
    const auto core = gamification::find_streak_milestone(days);
    EXPECT_EQ(milestone_bonus_gems(days), core ? core->bonus_gems : 0) << days;
    EXPECT_EQ(milestone_freeze_gifts(days), core ? core->freezes : 0) << days;
    if (core) ++milestones;
  }
  EXPECT_EQ(milestones, 7);
}

TEST(Celebration, ComebackMessages) {
  struct Case {
    int64_t days;
    const char* message;
  };
  const Case cases[] = {{6, "I missed you these last 6 days."},
                        {7, "A whole week! Welcome back."},
                        {13, "A whole week! Welcome back."},
                        {14, "It's been 14 days. I missed you."}};
  // The cases sit on the edges: 6 is still counted in days, 7 to 13 share the week message, and 14
  // is counted again in other words.
  for (const Case& c : cases) EXPECT_EQ(comeback_message(c.days), c.message) << c.days;
}

TEST(Celebration, ParticleBurstsEnd) {
  // Gem 23: 0.92 s late, falls 2.4 s; confetti dot 19: 0.95 s late, 2.6 s.
  EXPECT_NEAR(gem_rain_end_seconds(24), 3.32, 1e-9);
  EXPECT_NEAR(confetti_end_seconds(), 3.55, 1e-9);
  EXPECT_EQ(gem_rain_end_seconds(0), 0);
}

TEST(Celebration, BannerDrag) {
  // Dragging up fades the banner: 20 points leave 0.7 and 40 leave 0.4, which is the floor, as 90
  // points give the same.
  EXPECT_NEAR(banner_opacity(banner_drag_offset(-20)), 0.7, 1e-9);
  EXPECT_NEAR(banner_opacity(banner_drag_offset(-40)), 0.4, 1e-9);
  EXPECT_NEAR(banner_opacity(banner_drag_offset(-90)), 0.4, 1e-9);
  EXPECT_EQ(banner_drag_offset(-90), -90);  // follows upwards without limit
  // Downward drags are damped, 4 points moving it 3, and stop at 12. They leave the opacity at 1.
  EXPECT_NEAR(banner_drag_offset(4), 3, 1e-9);
  EXPECT_NEAR(banner_drag_offset(64), 12, 1e-9);
  EXPECT_NEAR(banner_drag_offset(500), 12, 1e-9);
  EXPECT_EQ(banner_opacity(banner_drag_offset(10)), 1);
}

}  // namespace
}  // namespace travik::mascot
