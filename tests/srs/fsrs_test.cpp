/*
 * Checks the FSRS arithmetic from stored weights to updated memory state. Parsing comes first:
 * JSON text becomes 21 weights, with older vectors of 17 or 19 upgraded, unusable lengths replaced
 * by the defaults, and malformed text refused with an error. The formula tests then use those
 * weights for retrievability, difficulty and stability. Expected values are mostly written out as
 * formulas, so a changed term shows up as a numeric mismatch.
 */
#include "core/srs/fsrs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace travik::srs {
namespace {

// Must list the same 21 numbers as kDefaultWeights, since the first test compares them exactly.
constexpr const char* kDefaultText =
    "[0.212,1.2931,2.3065,8.2956,6.4133,0.8334,3.0194,0.001,1.8722,0.1666,0.796,1.4835,0.0614,0.2629,"
    "1.6483,0.6014,1.8729,0.5425,0.0912,0.0658,0.1542]";

// fmt's plain {} writes the shortest text that reads back as the same double, which lets the tests
// compare parsed weights with EXPECT_EQ.
std::string json_of(const std::vector<double>& values) {
  std::string text = "[";
  for (size_t i = 0; i < values.size(); ++i) text += (i ? "," : "") + fmt::format("{}", values[i]);
  return text + "]";
}

TEST(ParseParamsTest, DefaultTextParsesToItself) {
  auto parsed = parse_params(kDefaultText);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(*parsed, kDefaultWeights);
}

// A valid array of numbers with an unsupported length is not an error: the caller receives the
// defaults. The lengths 20 and 22 lie right beside the full size of 21.
TEST(ParseParamsTest, FallsBackToDefaultsForUnusableVectors) {
  const std::string twenty = json_of(std::vector<double>(20, 1.0));
  const std::string twenty_two = json_of(std::vector<double>(22, 1.0));
  const std::string forty = json_of(std::vector<double>(40, 0.5));
  for (const std::string& text : {std::string("[]"), twenty, twenty_two, forty}) {
    auto parsed = parse_params(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_EQ(*parsed, kDefaultWeights) << text;
  }
}

TEST(ParseParamsTest, RefusesTextThatIsNotAnArrayOfNumbers) {
  // 1e400 does not fit a double: the reader refuses it as an overflow.
  // A fault past the 21st number counts as much as one before it.
  std::string long_then_bad = json_of(std::vector<double>(25, 1.0));
  // Inserts just before the closing bracket, giving 25 numbers followed by a string.
  long_then_bad.insert(long_then_bad.size() - 1, ",\"x\"");
  for (const std::string text :
       {"", "not json", "{\"w\":1}", "[1,\"2\"]", "[1,null]", "0.5", "[1e400]", long_then_bad.c_str()}) {
    auto parsed = parse_params(text);
    ASSERT_FALSE(parsed.has_value()) << text;
    EXPECT_EQ(parsed.error().kind(), TravikError::Kind::Serialization);
    // Only the fixed prefix is checked, because the rest of the message depends on the fault.
    EXPECT_TRUE(parsed.error().message().starts_with("Failed to parse FSRS parameters: ")) << parsed.error().message();
  }
}

TEST(ParseParamsTest, UpgradesNineteenWeights) {
  std::vector<double> nineteen(kDefaultWeights.begin(), kDefaultWeights.begin() + 19);
  nineteen[3] = 7;  // an integer is read as a real
  auto parsed = parse_params(json_of(nineteen));
  ASSERT_TRUE(parsed.has_value());
  for (size_t i = 0; i < 19; ++i) EXPECT_EQ((*parsed)[i], nineteen[i]) << i;
  // The two added weights are 0 for index 19 and 0.5 for the decay at index 20, the fixed decay of
  // the older model, so an upgraded user keeps the same forgetting curve.
  EXPECT_EQ((*parsed)[19], 0.0);
  EXPECT_EQ((*parsed)[20], 0.5);
}

TEST(ParseParamsTest, UpgradesSeventeenWeights) {
  std::vector<double> seventeen = {0.4,  0.6,  2.4,  5.8,  4.93, 0.94, 0.86, 0.01, 1.49,
                                   0.14, 0.94, 2.18, 0.05, 0.34, 1.26, 0.29, 2.61};
  auto parsed = parse_params(json_of(seventeen));
  ASSERT_TRUE(parsed.has_value());
  const Weights& w = *parsed;
  // Three weights are converted, not copied: w4 = 4.93 + 2 * 0.94 = 6.81, w5 = ln(1 + 3 * 0.94) /
  // 3, and w6 = 0.86 + 0.5 = 1.36.
  EXPECT_DOUBLE_EQ(w[4], 6.81);
  EXPECT_DOUBLE_EQ(w[5], std::log(3.82) / 3.0);
  EXPECT_NEAR(w[5], 0.44675, 1e-5);
  EXPECT_DOUBLE_EQ(w[6], 1.36);
  for (size_t i : {0, 1, 2, 3, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}) EXPECT_EQ(w[i], seventeen[i]) << i;
  EXPECT_EQ(w[17], 0.0);
  EXPECT_EQ(w[18], 0.0);
  EXPECT_EQ(w[19], 0.0);
  EXPECT_EQ(w[20], 0.5);
}

TEST(ParseParamsTest, SeventeenWeightUpgradeThatLeavesTheRealsFallsBack) {
  // ln(1 + 3 w5) of a negative argument is not a number.
  std::vector<double> seventeen(17, 1.0);
  // 1 + 3 * (-1) is -2, whose logarithm is NaN. The whole vector is then replaced by the defaults,
  // not just the bad weight.
  seventeen[5] = -1.0;
  EXPECT_EQ(parse_params(json_of(seventeen)), kDefaultWeights);
}

TEST(ParseParamsTest, BoundsTheDecay) {
  struct Case {
    double stored;
    double bounded;
  };
  // The decay is clamped to 0.1 through 0.8: one case below, one above, and one inside that must
  // pass unchanged.
  for (const Case c : {Case{0.05, 0.1}, Case{1.2, 0.8}, Case{0.3, 0.3}}) {
    Weights w = kDefaultWeights;
    w[20] = c.stored;
    auto parsed = parse_params(json_of(std::vector<double>(w.begin(), w.end())));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ((*parsed)[20], c.bounded);
  }
}

// Stability is defined as the time after which recall falls to 90%, so elapsed time equal to
// stability must give 0.9 whatever the decay. The factor that ensures this is 0.9^(-1/decay) - 1;
// for 0.5 it is 1/0.81 - 1 = 19/81.
TEST(ForgettingCurveTest, NinetyPercentAtOneStabilityAndOneWhenUndefined) {
  for (double decay : {0.1542, 0.5, 0.1, 0.8}) {
    EXPECT_NEAR(retrievability(10.0, 10.0, decay), 0.9, 1e-12) << decay;
    EXPECT_NEAR(retrievability(3.5, 3.5, decay), 0.9, 1e-12) << decay;
  }
  // Zero or negative time or stability returns exactly 1 before the division or power is reached;
  // the forecast depends on this for cards with stability 0.
  EXPECT_EQ(retrievability(0.0, 10.0, 0.1542), 1.0);
  EXPECT_EQ(retrievability(-2.0, 10.0, 0.1542), 1.0);
  EXPECT_EQ(retrievability(5.0, 0.0, 0.1542), 1.0);
  EXPECT_EQ(retrievability(5.0, -1.0, 0.1542), 1.0);
  // Decay 0.5 is the older model: F = 19/81.
  EXPECT_NEAR(forgetting_factor(0.5), 19.0 / 81.0, 1e-15);
  EXPECT_NEAR(retrievability(20.0, 10.0, 0.1542), 0.8459, 5e-5);
}

TEST(MemoryFormulaTest, InitialStateAndDifficultyFollowTheDefaults) {
  // The first four weights are the initial stabilities by grade, so Good reads index 2 and Easy
  // index 3.
  EXPECT_EQ(initial_stability(kDefaultWeights, Rating::Good), 2.3065);
  EXPECT_EQ(initial_stability(kDefaultWeights, Rating::Easy), 8.2956);
  EXPECT_DOUBLE_EQ(initial_difficulty(kDefaultWeights, Rating::Good), 2.118103970459015);
  // D0(easy) = 6.4133 - e^(2.5002) + 1 is below 1 and clamps.
  EXPECT_EQ(initial_difficulty(kDefaultWeights, Rating::Easy), 1.0);
  Weights w = kDefaultWeights;
  // A zero weight is raised to the minimum, because stability is later used as a divisor and as
  // the base of a negative power.
  w[0] = 0.0;
  EXPECT_EQ(initial_stability(w, Rating::Again), kMinStability);
}

TEST(MemoryFormulaTest, DifficultyMovesWithTheGradeAndStaysInBounds) {
  const double d = 5.0;
  const double again = next_difficulty(kDefaultWeights, d, Rating::Again);
  const double good = next_difficulty(kDefaultWeights, d, Rating::Good);
  const double easy = next_difficulty(kDefaultWeights, d, Rating::Easy);
  // Again adds 2 * w6, damped by the distance to 10: 5 + 6.0388 * 5 / 9 is about 8.355. Then w7 =
  // 0.001 pulls it slightly toward the initial difficulty for Easy, here 1.0, giving about 8.348.
  EXPECT_NEAR(again, 0.001 * 1.0 + 0.999 * (5.0 + 2 * 3.0194 * 5.0 / 9.0), 1e-12);
  // Good adds nothing, so only the pull remains and 5 becomes 4.996.
  EXPECT_NEAR(good, 0.001 * 1.0 + 0.999 * 5.0, 1e-12);
  EXPECT_LT(easy, good);
  Weights steep = kDefaultWeights;
  steep[6] = 9.0;  // (G-3) w6 / 9 = -2 overshoots 10
  // With the pull switched off the step is 9.9 + 2 * 9 * 0.1 / 9 = 10.1, which must be clamped to
  // 10.
  steep[7] = 0.0;
  EXPECT_EQ(next_difficulty(steep, 9.9, Rating::Again), 10.0);
  EXPECT_GE(next_difficulty(kDefaultWeights, 1.0, Rating::Easy), 1.0);
}

TEST(MemoryFormulaTest, StabilityUpdates) {
  const Weights& w = kDefaultWeights;
  const double s = 10.0;
  // The order matters: difficulty is updated first and the new value goes into the stability
  // formula, while r comes from the old stability.
  const double d2 = next_difficulty(w, 5.0, Rating::Good);
  const double r = retrievability(10.0, s, w[20]);
  // Growth shrinks as difficulty or stability rises, and the last factor is 0 at r = 1, so a
  // review with nothing forgotten adds nothing. Here r is 0.9.
  const double expected = s * (1 + std::exp(w[8]) * (11 - d2) * std::pow(s, -w[9]) * (std::exp((1 - r) * w[10]) - 1));
  EXPECT_NEAR(stability_after_success(w, s, d2, r, Rating::Good), expected, 1e-9);
  EXPECT_LT(stability_after_success(w, s, d2, r, Rating::Hard), expected);
  EXPECT_GT(stability_after_success(w, s, d2, r, Rating::Easy), expected);
  // Same day: never below the old stability, even for "hard".
  EXPECT_GE(stability_same_day(w, 50.0, Rating::Hard), 50.0);
  EXPECT_GT(stability_same_day(w, 0.5, Rating::Easy), 0.5);
  // Lapse: capped by S / e^(w17 w18).
  const double d1 = next_difficulty(w, 5.0, Rating::Again);
  const double lapse = stability_after_lapse(w, s, d1, r);
  // With these numbers the formula gives about 1.35, far under the cap of about 9.5, so this check
  // covers the formula and the next one the cap.
  const double forgotten = w[11] * std::pow(d1, -w[12]) * (std::pow(s + 1, w[13]) - 1) * std::exp((1 - r) * w[14]);
  EXPECT_NEAR(lapse, std::min(forgotten, s / std::exp(w[17] * w[18])), 1e-12);
  Weights no_short_term = w;
  // With w17 = 0 the divisor is e^0 = 1, so the cap is the old stability itself and a lapse can't
  // raise it above 0.5.
  no_short_term[17] = 0;
  EXPECT_LE(stability_after_lapse(no_short_term, 0.5, d1, 1.0), 0.5);
}

}  // namespace
}  // namespace travik::srs
