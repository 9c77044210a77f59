/*
 * Pins the named motion tokens to their curves, durations and flags, and checks the formulas that
 * turn a spring's response and damping fraction into stiffness, settling time, overshoot and a
 * stepped form. The stepped form is judged by simulation: each spring in the table is run once in
 * 16 ms steps and once from its exact formula, and the peaks and settling times of the two runs
 * are compared. A change to a token's numbers must be repeated in the tables here.
 */
#include "app/ui/tokens/motion_token.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <utility>
#include <string>

namespace travik::ui {
namespace {

TEST(MotionTokens, NamesAreUniqueAndLookedUpExactly) {
  std::set<std::string_view> names;
  for (const MotionToken& token : motion_tokens()) EXPECT_TRUE(names.insert(token.name).second) << token.name;
  // Lookup minds the case: the table below finds "standardSpring", while this spelling finds
  // nothing.
  EXPECT_FALSE(find_motion_token("StandardSpring").has_value());
  EXPECT_FALSE(find_motion_token("").has_value());
}

struct TokenCase {
  const char* name;
  MotionCurve curve;
  double duration;
  double damping;
  bool loops_forever;
  bool reverses;
};

class MotionTokenTable : public ::testing::TestWithParam<TokenCase> {};

TEST_P(MotionTokenTable, HasItsParameters) {
  const TokenCase c = GetParam();
  const auto token = find_motion_token(c.name);
  ASSERT_TRUE(token.has_value()) << c.name;
  EXPECT_EQ(token->curve, c.curve);
  EXPECT_DOUBLE_EQ(token->duration, c.duration);
  EXPECT_DOUBLE_EQ(token->damping_fraction, c.damping);
  EXPECT_EQ(token->repeats_forever, c.loops_forever);
  EXPECT_EQ(token->autoreverses, c.reverses);
}

// A bounce becomes a damping fraction as 1 - bounce, so 0.25 gives 0.75. Looping and reversing are
// separate flags: pulseLoop runs back and forth, while spin and shimmerSweep start over after each
// pass.
INSTANTIATE_TEST_SUITE_P(Tokens, MotionTokenTable,
                         ::testing::Values(TokenCase{"standardSpring", MotionCurve::spring, 0.38, 0.7, false, false},
                                           TokenCase{"pressSpring", MotionCurve::spring, 0.22, 0.65, false, false},
                                           // Given as duration 0.5, bounce 0.25.
                                           TokenCase{"tapReleaseSpring", MotionCurve::spring, 0.5, 0.75, false, false},
                                           TokenCase{"tabIndicatorSpring", MotionCurve::spring, 0.42, 0.78, false,
                                                     false},
                                           TokenCase{"quickFade", MotionCurve::ease_out, 0.28, 0, false, false},
                                           TokenCase{"instantFade", MotionCurve::ease_out, 0.1, 0, false, false},
                                           TokenCase{"pulseLoop", MotionCurve::ease_in_out, 0.5, 0, true, true},
                                           TokenCase{"standardEase", MotionCurve::ease_in_out, 0.38, 0, false, false},
                                           TokenCase{"mascotSquash", MotionCurve::ease_in, 0.15, 0, false, false},
                                           TokenCase{"spin", MotionCurve::linear, 1.2, 0, true, false},
                                           TokenCase{"shimmerSweep", MotionCurve::linear, 1.4, 0, true, false},
                                           TokenCase{"skeletonPulse", MotionCurve::ease_in_out, 0.6, 0, true, true},
                                           TokenCase{"mascotBreathe", MotionCurve::ease_in_out, 2.5, 0, true, true},
                                           TokenCase{"popupSpring", MotionCurve::spring, 0.4, 0.75, false, false}));

TEST(MotionTokens, RevealAndEntranceAreSeparateTokensWithEqualCurves) {
  const auto reveal = find_motion_token("revealCurve");
  const auto entrance = find_motion_token("entranceCurve");
  ASSERT_TRUE(reveal && entrance);
  EXPECT_EQ(reveal->control_points, (std::array<double, 4>{0.16, 1, 0.3, 1}));
  // Compared with the other token rather than with numbers, so changing one curve alone fails here
  // even though the tokens are looked up separately.
  EXPECT_EQ(entrance->control_points, reveal->control_points);
  EXPECT_DOUBLE_EQ(entrance->duration, 0.5);
  const auto pop = find_motion_token("mascotReactionPop");
  ASSERT_TRUE(pop);
  // Read as x1, y1, x2, y2, the 1.56 lifts the curve past its target: at curve parameter 0.6 the
  // height is 0.449 + 0.432 + 0.216, about 1.10, before it falls back to 1.
  EXPECT_EQ(pop->control_points, (std::array<double, 4>{0.34, 1.56, 0.64, 1}));
}

// With mass 1 the stiffness is omega squared and the damping 2 * fraction * omega. Here omega is
// about 16.535, which gives 273.396 and 23.149.
TEST(SpringPhysics, CoefficientsFollowResponseAndDampingFraction) {
  const SpringCoefficients c = spring_coefficients(0.38, 0.7);
  const double omega = 2 * std::numbers::pi / 0.38;
  EXPECT_DOUBLE_EQ(c.mass, 1);
  EXPECT_NEAR(c.stiffness, omega * omega, 1e-9);
  EXPECT_NEAR(c.damping, 4 * std::numbers::pi * 0.7 / 0.38, 1e-9);
}

TEST(SpringPhysics, StifferOrMoreDampedSpringsSettleSooner) {
  // The swing of an under-damped spring dies away at the rate fraction * 2 pi / response: about
  // 18.6 per second for the first spring and 11.6 for the second.
  EXPECT_LT(spring_settle_seconds(0.22, 0.65), spring_settle_seconds(0.38, 0.7));
  EXPECT_LT(spring_settle_seconds(0.5, 0.85), spring_settle_seconds(0.5, 0.6));
  // Within a factor of the response: neither instant nor endless.
  const double settle = spring_settle_seconds(0.38, 0.7);
  EXPECT_GT(settle, 0.2);
  EXPECT_LT(settle, 1.0);
}

TEST(SpringPhysics, OvershootShrinksWithDampingAndVanishesWhenCritical) {
  EXPECT_GT(spring_overshoot(0.4, 0.55), spring_overshoot(0.4, 0.8));
  // At a fraction of 1 the root in the formula below becomes 0 and stands in a divisor; the result
  // must still be a plain 0.
  EXPECT_DOUBLE_EQ(spring_overshoot(0.4, 1.0), 0);
  // The 0.49 is 0.7 squared, and the value is about 0.046, a peak 4.6 % past the target. The
  // response does not enter the formula: it stretches time, not height.
  EXPECT_NEAR(spring_overshoot(0.38, 0.7), std::exp(-std::numbers::pi * 0.7 / std::sqrt(1 - 0.49)), 1e-12);
}

// An ease-out-back curve with parameter s peaks 4 s^3 / (27 (s + 1)^2) above its target. For s =
// 1.70158 that is 19.71 / 197.06 = 0.100; the function under test goes the other way, from
// overshoot to s.
TEST(SpringPhysics, BackParameterReproducesTheOvershoot) {
  // The classic ease-out-back constant 1.70158 overshoots by about 10 %.
  EXPECT_NEAR(back_overshoot_parameter(0.1), 1.70158, 0.02);
  EXPECT_DOUBLE_EQ(back_overshoot_parameter(0), 0);
  EXPECT_LT(back_overshoot_parameter(0.02), back_overshoot_parameter(0.1));
}

}  // namespace
// The springs the mascot and its popups use, as (response, damping
// fraction), with their stiffness and damping worked out by hand:
// stiffness (2 pi / r)^2, damping 4 pi z / r.
struct SpringCase {
  double response;
  double fraction;
  double stiffness;
  double damping;
};

// Each row of the table at the end runs through both parameterised tests below: the coefficients
// and the stepping.
class MascotSprings : public ::testing::TestWithParam<SpringCase> {};

TEST_P(MascotSprings, CoefficientsHoldTheWorkedValues) {
  const SpringCase& c = GetParam();
  const SpringCoefficients physical = spring_coefficients(c.response, c.fraction);
  EXPECT_DOUBLE_EQ(physical.mass, 1);
  // The table's values are rounded to three decimals, so they can be off by 0.0005; a tighter
  // tolerance would fail on the rounding.
  EXPECT_NEAR(physical.stiffness, c.stiffness, 1e-3);
  EXPECT_NEAR(physical.damping, c.damping, 1e-3);
}

// A run of a value from 0 towards 1: its peak and when it last was more
// than 0.5 % away from 1.
struct SpringRun {
  double peak = 0;
  double settled_at = 0;
  // Calls must come in order of time. A spring can enter the 0.5 % band and leave it again, and
  // each time outside overwrites settled_at, so the last one stays.
  void see(double t, double value) {
    peak = std::max(peak, value);
    if (std::abs(1 - value) > 0.005) settled_at = t;
  }
};

// Steps the value the way Qt Quick's SpringAnimation does: every 16 ms,
// velocity += (spring * distance - damping * velocity) / mass, then
// value += velocity * 0.016.
SpringRun run_like_qt(const SteppedSpring& s) {
  SpringRun run;
  double value = 0;
  double velocity = 0;
  // 2000 steps of 16 ms cover 32 seconds, the same span as the 32000 samples of the physical run.
  for (int step = 1; step <= 2000; ++step) {
    // The new velocity moves the value in this same step; swapping the two lines would give a
    // different motion. Damping is applied per step, not per second: with mass 1 a step keeps 1 -
    // damping of the old velocity, so nothing is left at 1 and the sign would flip above it.
    velocity += (s.spring * (1 - value) - s.damping * velocity) / s.mass;
    value += velocity * 0.016;
    run.see(step * 0.016, value);
  }
  return run;
}

// The physical spring released from rest (under-damped):
// 1 - exp(-z w t) (cos(wd t) + z / sqrt(1 - z^2) sin(wd t)), sampled every ms.
SpringRun run_physically(double response, double z) {
  SpringRun run;
  const double w = 2 * std::numbers::pi / response;
  // Needs z below 1: at 1 the root is 0 and the division by it in the loop fails. The largest
  // fraction in the table is 0.95.
  const double wd = w * std::sqrt(1 - z * z);
  for (int ms = 1; ms <= 32000; ++ms) {
    const double t = ms / 1000.0;
    run.see(t, 1 - std::exp(-z * w * t) * (std::cos(wd * t) + z / std::sqrt(1 - z * z) * std::sin(wd * t)));
  }
  return run;
}

TEST_P(MascotSprings, QtSteppingFollowsThePhysicalSpring) {
  const SpringCase& c = GetParam();
  const SteppedSpring stepped = stepped_spring(c.response, c.fraction);
  EXPECT_DOUBLE_EQ(stepped.mass, 1);
  EXPECT_LT(stepped.damping, 1);  // Qt caps it there
  const SpringRun qt = run_like_qt(stepped);
  const SpringRun physical = run_physically(c.response, c.fraction);
  EXPECT_NEAR(qt.peak, physical.peak, 0.01);
  // Ties the closed formula for the overshoot to the sampled peak, without the stepped spring
  // taking part.
  EXPECT_NEAR(physical.peak - 1, spring_overshoot(c.response, c.fraction), 1e-3);
  // Within a step or two of the physical spring's settling.
  EXPECT_NEAR(qt.settled_at, physical.settled_at, 0.035);
}

// A new row needs a fraction below 1, for run_physically's sake. Example: response 0.5 and
// fraction 0.8 give omega 12.566, stiffness 12.566^2 = 157.914 and damping 2 * 0.8 * 12.566 =
// 20.106.
INSTANTIATE_TEST_SUITE_P(Table, MascotSprings,
                         ::testing::Values(SpringCase{0.25, 0.55, 631.655, 27.646},  // wince
                                           SpringCase{0.3, 0.5, 438.649, 20.944},    // tap bounce
                                           SpringCase{0.3, 0.7, 438.649, 29.322},    // bounce recovery
                                           SpringCase{0.38, 0.7, 273.396, 23.149},   // standardSpring
                                           SpringCase{0.4, 0.55, 246.740, 17.279},   // bounce reaction
                                           SpringCase{0.4, 0.6, 246.740, 18.850},    // bouncySpring
                                           SpringCase{0.4, 0.75, 246.740, 23.562},   // popSpring
                                           SpringCase{0.45, 0.55, 194.955, 15.359},  // drag release
                                           SpringCase{0.5, 0.8, 157.914, 20.106},    // gentleSpring
                                           SpringCase{0.55, 0.55, 130.507, 12.566},  // level number pop
                                           SpringCase{0.6, 0.62, 109.662, 12.985},   // ribbon drop
                                           SpringCase{1.4, 0.95, 20.142, 8.527}));   // weight shift

TEST(SpringPhysics, SteppedSpringsStayWithinWhatQtAccepts) {
  // Qt caps damping at 1; very stiff or over-damped springs must not ask for more.
  for (const auto& [response, fraction] : {std::pair{0.05, 1.0}, std::pair{0.2, 1.5}, std::pair{0.1, 0.0}}) {
    // The first pair has a physical damping of 4 pi / 0.05, about 251 per second; simply
    // multiplied by the 0.016 s step that would be 4. The last pair has no damping at all, which
    // is why 0 is allowed below.
    const SteppedSpring s = stepped_spring(response, fraction);
    EXPECT_LT(s.damping, 1) << response << ", " << fraction;
    EXPECT_GE(s.damping, 0) << response << ", " << fraction;
    EXPECT_GT(s.spring, 0) << response << ", " << fraction;
  }
}

}  // namespace travik::ui
