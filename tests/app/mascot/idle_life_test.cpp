#include "app/mascot/logic/idle_life.h"

#include <gtest/gtest.h>

#include <cmath>

namespace travik::mascot {
namespace {

// Quadratic in-out at a quarter of a half cycle is 2 × 0.25² = 0.125, at
// half of it 0.5.
TEST(IdleLife, BreathingRisesAndFallsEasedInAndOut) {
  EXPECT_DOUBLE_EQ(breath_half_cycle(Mood::happy), 2.5);
  EXPECT_DOUBLE_EQ(breath_half_cycle(Mood::celebrating), 0.6);
  struct Case {
    double seconds, half_cycle, breath;
  };
  const Case cases[] = {
      {0, 2.5, 0},   {0.625, 2.5, 0.125}, {1.25, 2.5, 0.5}, {2.5, 2.5, 1}, {3.75, 2.5, 0.5},
      {5.0, 2.5, 0}, {7.5, 2.5, 1},       {0.3, 0.6, 0.5},  {0.6, 0.6, 1}, {-1, 2.5, 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(breath_at(c.seconds, c.half_cycle), c.breath, 1e-12) << c.seconds;
}

TEST(IdleLife, EarsSwayAndTwitch) {
  struct Case {
    double seconds, degrees;
  };
  const Case sway[] = {{0, 0}, {1.25, 0.1875}, {2.5, 0.75}, {5, 1.5}, {10, 0}, {15, 1.5}};
  for (const Case& c : sway) EXPECT_NEAR(ear_sway_at(c.seconds), c.degrees, 1e-12) << c.seconds;
  // 0.19 s up to 3 degrees, 0.19 s back; nothing before or after.
  const Case twitch[] = {{-0.1, 0}, {0, 0}, {0.0475, 0.375}, {0.095, 1.5}, {0.19, 3}, {0.285, 1.5}, {0.38, 0}, {1, 0}};
  for (const Case& c : twitch) EXPECT_NEAR(ear_twitch_at(c.seconds), c.degrees, 1e-12) << c.seconds;
}

// The spring's path worked by hand: ω = 2π / 1.4, ζ = 0.95, released at
// rest, x(t) = 1 − e^(−ζωt) (cos ω_d t + ζω / ω_d sin ω_d t) with
// ω_d = ω √(1 − ζ²); down 2 points for 1.4 s, then back from 1.98757.
TEST(IdleLife, WeightShiftSpringsDownAndBack) {
  struct Case {
    double seconds, points;
  };
  const Case cases[] = {{-1, 0}, {0, 0}, {0.5, 1.35326}, {1.4, 1.98757}, {1.9, 0.64272}, {2.8, 0.01236}};
  for (const Case& c : cases) EXPECT_NEAR(weight_shift_at(c.seconds), c.points, 1e-5) << c.seconds;
  EXPECT_LT(std::abs(weight_shift_at(6)), 0.001);
}

}  // namespace
}  // namespace travik::mascot
