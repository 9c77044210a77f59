#include "core/srs/optimizer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "core/srs/pcg32.h"

namespace travik::srs {

namespace {

// Adam with mini-batches of whole cards. The step size halves whenever an
// epoch fails to lower the loss noticeably (an epoch that raises it is
// undone); a few such epochs in a row mean the fit has converged.
constexpr double kLearningRate = 0.04;
constexpr double kBeta1 = 0.9;
constexpr double kBeta2 = 0.999;
constexpr double kEpsilon = 1e-8;
constexpr size_t kReviewsPerBatch = 512;
constexpr double kRelativeImprovement = 1e-5;
constexpr int kStallsToConverge = 3;
// A fixed seed keeps the fit deterministic: same records, same weights.
constexpr uint64_t kShuffleSeed = 0x5eed'f5f5ULL;

class Adam {
 public:
  explicit Adam(double learning_rate) : learning_rate_(learning_rate) {}

  void step(Weights& w, const Weights& gradient) {
    ++t_;
    beta1_power_ *= kBeta1;
    beta2_power_ *= kBeta2;
    const double size = learning_rate_ * std::sqrt(1.0 - beta2_power_) / (1.0 - beta1_power_);
    for (size_t i = 0; i < kWeightCount; ++i) {
      m_[i] = kBeta1 * m_[i] + (1.0 - kBeta1) * gradient[i];
      v_[i] = kBeta2 * v_[i] + (1.0 - kBeta2) * gradient[i] * gradient[i];
      w[i] -= size * m_[i] / (std::sqrt(v_[i]) + kEpsilon);
      w[i] = std::clamp(w[i], kWeightBounds[i].lower, kWeightBounds[i].upper);
    }
  }

  void halve_learning_rate() { learning_rate_ *= 0.5; }

 private:
  double learning_rate_;
  Weights m_{};
  Weights v_{};
  uint64_t t_ = 0;
  double beta1_power_ = 1.0;
  double beta2_power_ = 1.0;
};

bool all_finite(const Weights& values) {
  return std::all_of(values.begin(), values.end(), [](double x) { return std::isfinite(x); });
}

// Fisher-Yates with a PCG32 stream.
void shuffle(std::vector<CardSpan>& cards, Pcg32& random) {
  for (size_t i = cards.size(); i > 1; --i) {
    const size_t j = static_cast<size_t>((uint64_t{random.next()} * i) >> 32);
    std::swap(cards[i - 1], cards[j]);
  }
}

// One pass over the cards in batches of about kReviewsPerBatch scored reviews.
void run_epoch(const std::vector<ReviewRecord>& records, const std::vector<CardSpan>& cards, double strength,
               Weights& w, Adam& adam) {
  size_t start = 0;
  while (start < cards.size()) {
    size_t end = start;
    size_t scored = 0;
    while (end < cards.size() && scored < kReviewsPerBatch) scored += cards[end++].scored;
    const std::span<const CardSpan> batch(cards.data() + start, end - start);
    const LossAndGradient result = loss_and_gradient(records, batch, w, strength);
    if (all_finite(result.gradient)) adam.step(w, result.gradient);
    start = end;
  }
}

}  // namespace

Result<OptimizeResult> optimize_parameters(const std::vector<ReviewRecord>& records, const OptimizerConfig& config) {
  if (records.size() < config.min_reviews) {
    return fail(TravikError::invalid_input(
        fmt::format("Need at least {} reviews for optimization, got {}", config.min_reviews, records.size())));
  }
  // Cards without a scored review carry no information about the weights
  // (and add nothing to the loss). The loss runs over the others in their
  // order, which gives the loss of all records; the batches shuffle a copy.
  std::vector<CardSpan> scored_cards = split_into_cards(records);
  std::erase_if(scored_cards, [](const CardSpan& card) { return card.scored == 0; });
  OptimizeResult result;
  result.parameters = kDefaultWeights;
  result.initial_loss = loss(records, scored_cards, kDefaultWeights, config.regularization);
  result.final_loss = result.initial_loss;
  if (scored_cards.empty()) return result;
  std::vector<CardSpan> cards = scored_cards;
  size_t scored = 0;
  for (const CardSpan& card : cards) scored += card.scored;
  const double strength = effective_regularization(config.regularization, scored);

  Weights w = kDefaultWeights;
  Adam adam(kLearningRate);
  Pcg32 random(kShuffleSeed, Pcg32::kDefaultIncrement);
  int stalls = 0;
  while (result.epochs_run < config.max_epochs && stalls < kStallsToConverge) {
    shuffle(cards, random);
    run_epoch(records, cards, strength, w, adam);
    ++result.epochs_run;
    const double current = loss(records, scored_cards, w, config.regularization);
    const bool improved = current < result.final_loss;
    const bool noticeable = result.final_loss - current > kRelativeImprovement * std::abs(result.final_loss);
    if (improved) {
      result.final_loss = current;
      result.parameters = w;
    } else {
      w = result.parameters;  // an epoch that made things worse is undone
    }
    if (noticeable) {
      stalls = 0;
    } else {
      ++stalls;
      adam.halve_learning_rate();
    }
  }
  return result;
}

}  // namespace travik::srs
