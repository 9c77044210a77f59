/*
 * Follows the path from a card's answers to fitted weights. replay_card_history works out the
 * memory state before each answer, prepare_review_records adds the recall label, and
 * optimize_parameters fits weights to the records of many cards. Simulated learners with known
 * weights supply the data, so a fit can be judged against the truth. The loss and its gradient are
 * checked separately, by finite differences and by a second implementation on dual numbers.
 */
#include "core/srs/optimizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "tests/support/srs/dual.h"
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
  // Each entry holds the state before its answer. Nothing precedes the first one, so its stability
  // and difficulty are zero and is_first marks them as not usable.
  EXPECT_EQ(single[0], (ReplayedReview{0.0, 0.0, 0.0, Rating::Good, true}));

  const auto replayed = replay_card_history({{0.0, Rating::Good}, {3.0, Rating::Good}, {0.2, Rating::Again}});
  ASSERT_EQ(replayed.size(), 3u);
  const Weights& d = kDefaultWeights;
  EXPECT_EQ(replayed[1].stability, d[2]);
  EXPECT_DOUBLE_EQ(replayed[1].difficulty, initial_difficulty(d, Rating::Good));
  EXPECT_FALSE(replayed[1].is_first);
  // The state before the third review: "good" three days after the first.
  const double d2 = next_difficulty(d, initial_difficulty(d, Rating::Good), Rating::Good);
  // The updated difficulty d2 goes into the stability formula, while recall still uses the old
  // stability d[2]. Difficulty is therefore advanced before stability, and swapping the two would
  // change s2.
  const double s2 = stability_after_success(d, d[2], d2, retrievability(3.0, d[2], d[20]), Rating::Good);
  EXPECT_DOUBLE_EQ(replayed[2].stability, s2);
  EXPECT_DOUBLE_EQ(replayed[2].difficulty, d2);
  EXPECT_EQ(replayed[2].elapsed_days, 0.2);
}

TEST(PrepareReviewRecordsTest, LabelsAgainAsForgotten) {
  const auto records = prepare_review_records(replay_card_history(
      {{0.0, Rating::Again}, {1.0, Rating::Hard}, {2.0, Rating::Good}, {4.0, Rating::Easy}, {9.0, Rating::Again}}));
  ASSERT_EQ(records.size(), 5u);
  // Hard counts as remembered; Again is the one rating labelled 0.
  const double labels[] = {0, 1, 1, 1, 0};
  for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].label, labels[i]) << i;
  EXPECT_TRUE(records[0].is_first);
  EXPECT_EQ(records[3].rating, Rating::Easy);
}

TEST(OptimizerTest, RefusesTooFewRecords) {
  // The first two settings multiply to the number of records: 11 x 9 = 99, one short of the
  // minimum passed below.
  auto records = simulate_records(kSimulatedLearner, {11, 9, 5});  // 99 records
  ASSERT_EQ(records.size(), 99u);
  auto result = optimize_parameters(records, {100, 100, 0.01});
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), TravikError::invalid_input("Need at least 100 reviews for optimization, got 99"));
}

TEST(OptimizerTest, ZeroEpochsReturnsTheDefaults) {
  auto records = simulate_records(kSimulatedLearner, {20, 10, 5});
  // The three options are the epoch limit, the minimum number of records and the regularization
  // strength.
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
  // The bounds have to hold after a single epoch too, so they can't be left to a last step after
  // convergence.
  for (size_t i = 0; i < kWeightCount; ++i) {
    EXPECT_GE(result->parameters[i], kWeightBounds[i].lower) << i;
    EXPECT_LE(result->parameters[i], kWeightBounds[i].upper) << i;
  }
  EXPECT_LT(result->final_loss, result->initial_loss);
  // The reported loss includes the regularization term, so it is reproduced with the same 0.01 and
  // not with zero.
  EXPECT_DOUBLE_EQ(result->final_loss, loss(records, result->parameters, 0.01));
}

TEST(OptimizerTest, RecoversASimulatedLearner) {
  const auto train = simulate_records(kSimulatedLearner, {1500, 10, 11});
  // Same learner and size but a different third setting, so the fit is judged on reviews it has
  // not been trained on.
  const auto held_out = simulate_records(kSimulatedLearner, {1500, 10, 12});
  auto result = optimize_parameters(train, {100, 100, 0.01});
  ASSERT_TRUE(result.has_value());
  // Fewer epochs than the limit shows that the optimizer stopped by itself.
  EXPECT_LT(result->epochs_run, 100u) << "did not converge";

  // Strength zero leaves out the pull towards the defaults, so the three losses compare
  // predictions alone.
  const double fitted = loss(held_out, result->parameters, 0.0);
  const double truth = loss(held_out, kSimulatedLearner, 0.0);
  const double defaults = loss(held_out, kDefaultWeights, 0.0);
  // Makes sure there is a gap to close. With a true loss of 0.300 the defaults must score above
  // 0.309, while the fit below may reach at most 0.303.
  ASSERT_GT(defaults, truth * 1.03) << "the learner must differ from the defaults for this test to mean anything";
  EXPECT_LE(fitted, truth * 1.01);
  EXPECT_LT(fitted, defaults);
}

TEST(OptimizerTest, ALearnerWhoMatchesTheDefaultsStaysThere) {
  const auto train = simulate_records(kDefaultWeights, {800, 10, 13});
  const auto held_out = simulate_records(kDefaultWeights, {800, 10, 14});
  auto result = optimize_parameters(train, {100, 100, 0.01});
  ASSERT_TRUE(result.has_value());
  // The fit may follow some noise in its training data, so it is allowed to be one percent worse
  // than the weights that produced the reviews.
  EXPECT_LE(loss(held_out, result->parameters, 0.0), loss(held_out, kDefaultWeights, 0.0) * 1.01);
}

TEST(OptimizerTest, IsDeterministic) {
  const auto records = simulate_records(kSimulatedLearner, {200, 8, 21});
  auto first = optimize_parameters(records, {100, 100, 0.01});
  auto second = optimize_parameters(records, {100, 100, 0.01});
  ASSERT_TRUE(first && second);
  // Compared exactly and without a tolerance: the same records and options must give the same bits
  // on each run.
  EXPECT_EQ(first->parameters, second->parameters);
  EXPECT_EQ(first->epochs_run, second->epochs_run);
}

TEST(OptimizerTest, HistoriesWithoutScoredReviewsKeepTheDefaults) {
  // Only same-day answers: nothing the forgetting curve can be fitted to.
  std::vector<ReviewRecord> records;
  // 40 cards of three answers make 120 records, enough to pass the minimum of 100. No answer comes
  // a day or more after the one before, so none is scored, and the loss must be 0 and not 0 / 0.
  for (int card = 0; card < 40; ++card) {
    auto history =
        prepare_review_records(replay_card_history({{0.0, Rating::Good}, {0.01, Rating::Good}, {0.5, Rating::Again}}));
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
  // Not zero, so that the derivative of the regularization term is part of the comparison.
  const double strength = 0.003;
  const LossAndGradient exact = loss_and_gradient(records, cards, w, strength);
  EXPECT_NEAR(exact.loss, loss(records, w, strength), 1e-12);
  for (size_t i = 0; i < kWeightCount; ++i) {
    // The step grows with the weight so that it isn't lost in rounding: a weight of 8 moves by
    // 8e-6, while weights below 1 move by 1e-6.
    const double h = 1e-6 * std::max(1.0, std::abs(w[i]));
    Weights up = w, down = w;
    up[i] += h;
    down[i] -= h;
    const double numeric = (loss(records, up, strength) - loss(records, down, strength)) / (2 * h);
    // The absolute part of the tolerance matters for gradients near zero, where the relative part
    // shrinks to nothing.
    EXPECT_NEAR(exact.gradient[i], numeric, 1e-5 + 1e-4 * std::abs(numeric)) << "w" << i;
  }
}

// The loss and gradient of the given cards worked out independently: the
// memory formulas shared with the state machine, run on forward-mode dual
// numbers.
LossAndGradient forward_mode_reference(std::span<const ReviewRecord> records, std::span<const CardSpan> cards,
                                       const Weights& weights) {
  WeightsOf<Dual> w;
  // Weight i carries a derivative of one in slot i, so a single pass through the formulas yields
  // the gradient for all weights.
  for (size_t i = 0; i < kWeightCount; ++i) w[i] = Dual::variable(weights[i], i);
  Dual total;
  size_t count = 0;
  for (const CardSpan& card : cards) {
    size_t i = card.begin;
    MemoryState<Dual> state{Dual(records[i].stability), Dual(records[i].difficulty)};
    // A first review seeds the state from its rating and is consumed by i++, so it isn't scored. A
    // history that starts later resumes from the stored state, which enters as plain numbers. The
    // negated comparison also sends a NaN stability to the seeding branch.
    if (records[i].is_first || !(records[i].stability > 0.0)) state = first_memory_state(w, records[i++].rating);
    for (; i < card.end; ++i) {
      const ReviewRecord& r = records[i];
      const Dual recall = retrievability(r.elapsed_days, state.stability, w[20]);
      // Reviews less than a day after the previous one add nothing to the loss, but they still
      // move the state at the end of the loop.
      if (!r.is_first && r.elapsed_days >= 1.0) {
        // Keeps both logarithms finite. A forgotten card with a recall of 1 would cost -log(0);
        // with the clamp it costs about 16.1.
        const Dual p = clamp_nan_preserving(recall, 0.0000001, 0.9999999);
        total = total + (r.label > 0.5 ? -log(p) : -log(1.0 - p));
        ++count;
      }
      // Recall belongs to the state before this answer, so it is computed above and handed in
      // before the state is replaced.
      state = next_memory_state(w, state, r.elapsed_days, r.rating, recall);
    }
  }
  LossAndGradient result;
  // A mean over scored reviews, not over all records, so the cards passed in need at least one
  // scored review.
  result.loss = total.v / static_cast<double>(count);
  for (size_t i = 0; i < kWeightCount; ++i) result.gradient[i] = total.d[i] / static_cast<double>(count);
  return result;
}

// The optimizer's replay and its derivatives are written out by hand; they
// must agree with the shared formulas everywhere, clamped branches included.
TEST(TrainingLossTest, GradientMatchesForwardModeDifferentiation) {
  const auto records = simulate_records(kSimulatedLearner, {150, 12, 33});
  Weights steep = kSimulatedLearner;  // lapses take the cap S / e^(w17 w18), same-day factors exceed 1
  // With these values the cap on stability after a lapse is S / e^1.35, about S / 3.86.
  steep[11] = 5.0, steep[17] = 1.5, steep[18] = 0.9, steep[19] = 0.0;
  Weights clamped = kDefaultWeights;  // D0 hits its bounds, w0 the stability floor
  clamped[0] = 0.0005, clamped[4] = 10.0, clamped[5] = 0.001, clamped[7] = 0.3;
  Weights fast_decay = kSimulatedLearner;
  fast_decay[20] = 0.8, fast_decay[15] = 0.2, fast_decay[16] = 5.0;
  const struct {
    const char* name;
    Weights weights;
    size_t first_record;  // 1: the first card's history is cut and resumes from its stored state
  } cases[] = {
      {"defaults", kDefaultWeights, 0}, {"learner", kSimulatedLearner, 1}, {"steep", steep, 0},
      {"clamped", clamped, 0},          {"fast decay", fast_decay, 1},
  };
  for (const auto& c : cases) {
    // Dropping the first record leaves the first card starting with a review that isn't marked
    // is_first, which exercises the resume branch.
    const std::span<const ReviewRecord> part = std::span(records).subspan(c.first_record);
    const auto cards = split_into_cards(part);
    const LossAndGradient reference = forward_mode_reference(part, cards, c.weights);
    // Strength zero, because the reference has no regularization term.
    const LossAndGradient fast = loss_and_gradient(part, cards, c.weights, 0.0);
    EXPECT_NEAR(fast.loss, reference.loss, 1e-12 * reference.loss) << c.name;
    EXPECT_NEAR(loss(part, c.weights, 0.0), reference.loss, 1e-12 * reference.loss) << c.name;
    for (size_t i = 0; i < kWeightCount; ++i) {
      // The small absolute part covers weights whose gradient is zero or nearly so, where a purely
      // relative tolerance would demand exact equality.
      EXPECT_NEAR(fast.gradient[i], reference.gradient[i], 1e-12 + 1e-9 * std::abs(reference.gradient[i]))
          << c.name << " w" << i;
    }
  }
}

// At the default weights every scored review's recall follows from the
// state the state machine's replay stored with it.
TEST(TrainingLossTest, DefaultWeightsScoreTheStoredStates) {
  const auto records = simulate_records(kSimulatedLearner, {300, 10, 35});
  double total = 0.0;
  size_t count = 0;
  for (const ReviewRecord& r : records) {
    if (r.is_first || r.elapsed_days < 1.0) continue;
    const double recall = std::clamp(retrievability(r.elapsed_days, r.stability, kDefaultWeights[20]), 1e-7, 1 - 1e-7);
    total += r.label > 0.5 ? -std::log(recall) : -std::log(1.0 - recall);
    ++count;
  }
  // Guards against passing on next to no data: of the 3000 simulated records the first reviews and
  // same-day ones are skipped.
  ASSERT_GT(count, 1000u);
  EXPECT_NEAR(loss(records, kDefaultWeights, 0.0), total / static_cast<double>(count), 1e-12);
}

TEST(TrainingLossTest, RegularizationFadesWithLongHistories) {
  // Full strength up to 1000, then inversely proportional to the count: 0.01 x 1000 / 4000 =
  // 0.0025.
  EXPECT_EQ(effective_regularization(0.01, 500), 0.01);
  EXPECT_EQ(effective_regularization(0.01, 1000), 0.01);
  EXPECT_DOUBLE_EQ(effective_regularization(0.01, 4000), 0.0025);
  // A vector away from the defaults pays the pull on top of its data loss.
  const auto records = simulate_records(kSimulatedLearner, {50, 6, 41});
  Weights w = kDefaultWeights;
  w[3] += 2.0;
  // The penalty is half the strength times the squared distance from the defaults: 0.01 x 0.5 x
  // 2^2 = 0.02. The 300 records are too few for the strength to fade.
  EXPECT_NEAR(loss(records, w, 0.01) - loss(records, w, 0.0), 0.01 * 0.5 * 4.0, 1e-12);
}

}  // namespace
}  // namespace travik::srs
