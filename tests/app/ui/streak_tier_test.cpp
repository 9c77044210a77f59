/*
 * Pins the rules behind the streak badges, the mastery dot and the rainbow line. The free
 * functions are compared with fixed values: a streak gives a tier, and the tier gives its rim,
 * halo, at-risk light and sparks. TravikBadges is then checked on top of them, and a style looked
 * up by tier name must equal the one looked up by streak.
 */
#include "app/ui/badges/rainbow_palette.h"
#include "app/ui/badges/streak_tier.h"
#include "app/ui/badges/travik_badges.h"

#include <gtest/gtest.h>

namespace travik::ui {
namespace {

TEST(StreakTier, Boundaries) {
  using enum StreakTier;
  // Both sides of each threshold are listed, so a limit moved by one day fails: 6 is still ember,
  // 7 is flame. A negative streak counts as dormant.
  const std::pair<long long, StreakTier> cases[] = {{-3, dormant},   {0, dormant},    {1, ember},     {6, ember},
                                                    {7, flame},      {29, flame},     {30, blaze},    {99, blaze},
                                                    {100, wildfire}, {364, wildfire}, {365, eternal}, {1000, eternal}};
  for (const auto& [streak, tier] : cases) EXPECT_EQ(streak_tier_for(streak), tier) << streak;
}

TEST(StreakTier, RimHaloAndAtRiskLight) {
  struct Case {
    StreakTier tier;
    double rim, halo, at_risk;
    int sparks;
  };
  using enum StreakTier;
  // The numbers fit one strength i per tier (0, 0.28, 0.45, 0.62, 0.8, 1): rim 0.3 + 0.25·i, halo
  // 0.1·i, at risk 0.45·i. For flame, i = 0.45 gives 0.4125, 0.045 and 0.2025.
  for (const Case c :
       {Case{dormant, 0.3, 0, 0, 0}, Case{ember, 0.37, 0.028, 0.126, 0}, Case{flame, 0.4125, 0.045, 0.2025, 2},
        Case{blaze, 0.455, 0.062, 0.279, 3}, Case{wildfire, 0.5, 0.08, 0.36, 4}, Case{eternal, 0.55, 0.1, 0.45, 5}}) {
    EXPECT_NEAR(badge_rim_opacity(c.tier), c.rim, 1e-9);
    EXPECT_NEAR(badge_halo_opacity(c.tier), c.halo, 1e-9);
    EXPECT_NEAR(effective_intensity(c.tier, true), c.at_risk, 1e-9);
    EXPECT_DOUBLE_EQ(effective_intensity(c.tier, false), streak_tier_style(c.tier).intensity);
    EXPECT_EQ(streak_tier_style(c.tier).spark_count, c.sparks);
  }
}

TEST(StreakTier, MilestoneFreezes) {
  EXPECT_EQ(streak_milestone_freezes(100), 1);
  EXPECT_EQ(streak_milestone_freezes(365), 2);
  EXPECT_EQ(streak_milestone_freezes(1000), 3);
  // 30 starts a tier but earns no freeze, and the answer is then no value rather than 0.
  EXPECT_FALSE(streak_milestone_freezes(30).has_value());
}

TEST(Badges, MasteryDotColourAndReadOut) {
  TravikBadges badges;
  // The limits 0.4 and 0.7 belong to the higher band, so 0.399 still has the lowest band's colour.
  EXPECT_EQ(badges.masteryColor(0.399, true), QColor(0xef, 0x44, 0x44));
  EXPECT_EQ(badges.masteryColor(0.4, true), QColor(0xf5, 0x9e, 0x0b));
  EXPECT_EQ(badges.masteryColor(0.7, true), QColor(0x10, 0xb9, 0x81));
  // Unmeasured mastery gets its own grey whatever the number, even at 0.9.
  EXPECT_EQ(badges.masteryColor(0.9, false), QColor(0x97, 0xa8, 0xbe));
  // The percentage is cut, not rounded: 0.999 reads as 99, so unfinished mastery does not read as
  // 100.
  EXPECT_EQ(badges.masteryLabel(0.999, true), "Mastery: 99 percent");
  EXPECT_EQ(badges.masteryLabel(0.5, false), "Mastery not measured yet");
}

TEST(RainbowLine, MoodTable) {
  EXPECT_EQ(rainbow_style("happy").palette.size(), 7u);
  EXPECT_FALSE(rainbow_style("happy").reverses);
  EXPECT_FALSE(rainbow_style("encouraging").reverses);
  EXPECT_TRUE(rainbow_style("sad").reverses);
  EXPECT_DOUBLE_EQ(rainbow_style("sad").hue_sweep_degrees, 15);
  EXPECT_DOUBLE_EQ(rainbow_style("angry").cycle_seconds, 1.8);
  EXPECT_DOUBLE_EQ(rainbow_style("dead").opacity, 0.3);
  EXPECT_DOUBLE_EQ(rainbow_style("dead").hue_sweep_degrees, 0);
  EXPECT_DOUBLE_EQ(rainbow_style("sleeping").opacity, 0.5);
  EXPECT_EQ(rainbow_style("watching").palette[1], "6d28d9");
}

}  // namespace
}  // namespace travik::ui

namespace travik::ui {
namespace {

TEST(Badges, TierStyleByNameMatchesTheStreakRule) {
  TravikBadges badges;
  for (const qint64 streak : {0, 1, 7, 30, 100, 365}) {
    const QString tier = badges.streakTier(streak);
    EXPECT_EQ(badges.streakTierStyle(tier, true), badges.streakStyle(streak, true)) << streak;
  }
  // Tier names are matched by exact case, and an unknown or empty name falls back to the dormant
  // style.
  EXPECT_EQ(badges.streakTierStyle("Blaze", false)["tier"].toString(), "dormant");
  EXPECT_EQ(badges.streakTierStyle("", false)["sparkCount"].toInt(), 0);
}

}  // namespace
}  // namespace travik::ui
