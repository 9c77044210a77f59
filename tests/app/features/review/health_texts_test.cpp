/*
 * Checks the health, combo, accuracy and time texts of a review by exact values, chosen at the
 * tier edges and where rounding would show.
 */
#include "review/logic/health_texts.h"

#include <gtest/gtest.h>

#include "review/logic/review_texts.h"

namespace travik::review {
namespace {

TEST(HealthTexts, TiersAtTheirEdges) {
  struct Case {
    double hp;
    HealthTier tier;
    const char* word;
  };
  // Each edge belongs to the lower tier: 60 is already LOW and 30 already CRITICAL. Healthy has an
  // empty word.
  const Case cases[] = {
      {60.5, HealthTier::Healthy, ""},        {60, HealthTier::Low, "LOW"},          {30.1, HealthTier::Low, "LOW"},
      {30, HealthTier::Critical, "CRITICAL"}, {0, HealthTier::Critical, "CRITICAL"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(health_tier(c.hp), c.tier) << c.hp;
    EXPECT_EQ(health_status_word(health_tier(c.hp)), c.word) << c.hp;
  }
}

TEST(HealthTexts, SpokenSummary) {
  // HP is cut, not rounded (25.7 gives 25), while the drain keeps one decimal. Fever changes the
  // wording to "fever combo".
  EXPECT_EQ(health_summary(25.7, 6, true, 1.5), "25 HP, CRITICAL, fever combo 6, draining 1.5 per second");
  EXPECT_EQ(health_summary(80, 0, false, 1), "80 HP, draining 1.0 per second");
  // A combo of 1 is not mentioned; 2 is.
  EXPECT_EQ(health_summary(45, 1, false, 2), "45 HP, LOW, draining 2.0 per second");
  EXPECT_EQ(health_summary(45, 2, false, 2), "45 HP, LOW, combo 2, draining 2.0 per second");
}

TEST(HealthTexts, BadgeAndGameOverValues) {
  EXPECT_EQ(combo_badge_text(7, true), "FEVER \u00D77");
  EXPECT_EQ(combo_badge_text(2, false), "\u00D72");
  // Cut as well: rounding would claim 100% for a run with a mistake in it.
  EXPECT_EQ(accuracy_text(99.9), "99%");
  EXPECT_EQ(accuracy_text(0), "0%");
  // Total time of the game-over screen: whole seconds, minutes not wrapped.
  EXPECT_EQ(card_timer_text(static_cast<long long>(65.9)), "1:05");
  // 3725 = 62 * 60 + 5, so an hour shows as more minutes.
  EXPECT_EQ(card_timer_text(3725), "62:05");
}

}  // namespace
}  // namespace travik::review
