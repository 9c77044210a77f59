#include "core/srs/optimizer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/srs/dual.h"
#include "core/srs/memory_replay.h"
#include "tests/support/srs/review_simulator.h"

namespace travik::srs {
namespace {

using testing::kSimulatedLearner;
using testing::simulate_records;

TEST(ReplayCardHistoryTest, FirstReviewSeedsTheStateAndLaterOnesCarryIt) {
  EXPECT_TRUE(replay_card_history({}).empty());
  const auto single = replay_card_history({{0.0, Rating::Good}});
  ASSERT_EQ(single.size(), 1u);
  EXPECT_EQ(single[0], (ReplayedReview{0.0, 0.0, 0.0, Rating::Good, true}));

  const auto replayed = replay_card_history({{0.0, Rating::Good}, {3.0, Rating::Good}, {0.2, Rating::Again}});
  ASSERT_EQ(replayed.size(), 3u);
  const Weights& d = kDefaultWeights;
  EXPECT_EQ(replayed[1].stability, d[2]);
  EXPECT_DOUBLE_EQ(replayed[1].difficulty, initial_difficulty(d, Rating::Good));
  EXPECT_FALSE(replayed[1].is_first);
  // The state before the third review: "good" three days after the first.
  const double d2 = next_difficulty(d, initial_difficulty(d, Rating::Good), Rating::Good);
  const double s2 = stability_after_success(d, d[2], d2, retrievability(3.0, d[2], d[20]), Rating::Good);
  EXPECT_DOUBLE_EQ(replayed[2].stability, s2);
  EXPECT_DOUBLE_EQ(replayed[2].difficulty, d2);
  EXPECT_EQ(replayed[2].elapsed_days, 0.2);
}

TEST(PrepareReviewRecordsTest, LabelsAgainAsForgotten) {
  const auto records = prepare_review_records(replay_card_history(
      {{0.0, Rating::Again}, {1.0, Rating::Hard}, {2.0, Rating::Good}, {4.0, Rating::Easy}, {9.0, Rating::Again}}));
  ASSERT_EQ(records.size(), 5u);
  const double labels[] = {0, 1, 1, 1, 0};
  for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].label, labels[i]) << i;
  EXPECT_TRUE(records[0].is_first);
  EXPECT_EQ(records[3].rating, Rating::Easy);
}

TEST(OptimizerTest, RefusesTooFewRecords) {
  auto records = simulate_records(kSimulatedLearner, {11, 9, 5});  // 99 records
  ASSERT_EQ(records.size(), 99u);
  auto result = optimize_parameters(records, {100, 100, 0.01});
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), TravikError::invalid_input("Need at least 100 reviews for optimization, got 99"));
}

TEST(OptimizerTest, ZeroEpochsReturnsTheDefaults) {
  auto records = simulate_records(kSimulatedLearner, {20, 10, 5});
  auto result = optimize_parameters(records, {0, 100, 0.01});
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->parameters, kDefaultWeights);
  EXPECT_EQ(result->epochs_run, 0u);
  EXPECT_EQ(result->final_loss, result->initial_loss);
  EXPECT_EQ(result->initial_loss, loss(records, kDefaultWeights, 0.01));
}

TEST(OptimizerTest, OneEpochStaysWithinBoundsAndLowersTheLoss) {
  auto records = simulate_records(kSimulatedLearner, {300, 10, 6});
  auto result = optimize_parameters(records, {1, 100, 0.01});
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->epochs_run, 1u);
  for (size_t i = 0; i < kWeightCount; ++i) {
    EXPECT_GE(result->parameters[i], kWeightBounds[i].lower) << i;
    EXPECT_LE(result->parameters[i], kWeightBounds[i].upper) << i;
  }
  EXPECT_LT(result->final_loss, result->initial_loss);
  EXPECT_DOUBLE_EQ(result->final_loss, loss(records, result->parameters, 0.01));
}

TEST(OptimizerTest, RecoversASimulatedLearner) {
  const auto train = simulate_records(kSimulatedLearner, {1500, 10, 11});
  const auto held_out = simulate_records(kSimulatedLearner, {1500, 10, 12});
  auto result = optimize_parameters(train, {100, 100, 0.01});
  ASSERT_TRUE(result.has_value());
  EXPECT_LT(result->epochs_run, 100u) << "did not converge";

  const double fitted = loss(held_out, result->parameters, 0.0);
  const double truth = loss(held_out, kSimulatedLearner, 0.0);
  const double defaults = loss(held_out, kDefaultWeights, 0.0);
  ASSERT_GT(defaults, truth * 1.03) << "the learner must differ from the defaults for this test to mean anything";
  EXPECT_LE(fitted, truth * 1.01);
  EXPECT_LT(fitted, defaults);
}

TEST(OptimizerTest, ALearnerWhoMatchesTheDefaultsStaysThere) {
  const auto train = simulate_records(kDefaultWeights, {800, 10, 13});
  const auto held_out = simulate_records(kDefaultWeights, {800, 10, 14});
  auto result = optimize_parameters(train, {100, 100, 0.01});
  ASSERT_TRUE(result.has_value());
  EXPECT_LE(loss(held_out, result->parameters, 0.0), loss(held_out, kDefaultWeights, 0.0) * 1.01);
}

TEST(OptimizerTest, IsDeterministic) {
  const auto records = simulate_records(kSimulatedLearner, {200, 8, 21});
  auto first = optimize_parameters(records, {100, 100, 0.01});
  auto second = optimize_parameters(records, {100, 100, 0.01});
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->parameters, second->parameters);
  EXPECT_EQ(first->epochs_run, second->epochs_run);
}

TEST(OptimizerTest, HistoriesWithoutScoredReviewsKeepTheDefaults) {
  // Only same-day answers: nothing the forgetting curve can be fitted to.
  std::vector<ReviewRecord> records;
  for (int card = 0; card < 40; ++card) {
    auto history = prepare_review_records(replay_card_history({{0.0, Rating::Good}, {0.01, Rating::Good}, {0.5, Rating::Again}}));
    records.insert(records.end(), history.begin(), history.end());
  }
  auto result = optimize_parameters(records, {100, 100, 0.01});
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->parameters, kDefaultWeights);
  EXPECT_EQ(result->initial_loss, 0.0);
}

// The exact gradient against central differences of the loss.
TEST(TrainingLossTest, GradientMatchesFiniteDifferences) {
  const auto records = simulate_records(kSimulatedLearner, {60, 12, 31});
  const auto cards = split_into_cards(records);
  Weights w = kSimulatedLearner;
  w[20] = 0.35;
  const double strength = 0.003;
  const LossAndGradient exact = loss_and_gradient(records, cards, w, strength);
  EXPECT_NEAR(exact.loss, loss(records, w, strength), 1e-12);
  for (size_t i = 0; i < kWeightCount; ++i) {
    const double h = 1e-6 * std::max(1.0, std::abs(w[i]));
    Weights up = w, down = w;
    up[i] += h;
    down[i] -= h;
    const double numeric = (loss(records, up, strength) - loss(records, down, strength)) / (2 * h);
    EXPECT_NEAR(exact.gradient[i], numeric, 1e-5 + 1e-4 * std::abs(numeric)) << "w" << i;
  }
}

TEST(TrainingLossTest, RegularizationFadesWithLongHistories) {
  EXPECT_EQ(effective_regularization(0.01, 500), 0.01);
  EXPECT_EQ(effective_regularization(0.01, 1000), 0.01);
  EXPECT_DOUBLE_EQ(effective_regularization(0.01, 4000), 0.0025);
  // A vector away from the defaults pays the pull on top of its data loss.
  const auto records = simulate_records(kSimulatedLearner, {50, 6, 41});
  Weights w = kDefaultWeights;
  w[3] += 2.0;
  EXPECT_NEAR(loss(records, w, 0.01) - loss(records, w, 0.0), 0.01 * 0.5 * 4.0, 1e-12);
}

}  // namespace
}  // namespace travik::srs
