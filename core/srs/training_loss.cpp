#include "core/srs/training_loss.h"

#include <cmath>

#include "core/srs/memory_replay.h"
#include "core/srs/tape.h"

namespace travik::srs {

namespace {

constexpr double kProbabilityFloor = 0.0000001;
constexpr double kProbabilityCeiling = 0.9999999;

// A prediction is scored when time has passed on the day scale the
// forgetting curve describes; first reviews only seed the state.
bool is_scored(const ReviewRecord& record) { return !record.is_first && record.elapsed_days >= 1.0; }

// A card's first review, or a cut history without a usable stored state,
// starts from the initial state of its answer.
bool starts_fresh(const ReviewRecord& head) { return head.is_first || !(head.stability > 0.0); }

template <class T>
struct Sum {
  T total = T(0.0);
  size_t count = 0;
};

template <class T>
T log_loss(const T& recall, double label) {
  using std::log;
  const T p = clamp_nan_preserving(recall, kProbabilityFloor, kProbabilityCeiling);
  return label > 0.5 ? -log(p) : -log(T(1.0) - p);
}

// Replays one card under the candidate weights and adds its scored reviews.
template <class T>
void add_card(std::span<const ReviewRecord> records, const CardSpan& card, const WeightsOf<T>& w,
              const WeightTerms<T>& terms, Sum<T>& sum) {
  size_t i = card.begin;
  MemoryState<T> state;
  const ReviewRecord& head = records[i];
  if (starts_fresh(head)) {
    state = first_memory_state(w, head.rating);
    ++i;
  } else {
    // A history cut before its first review resumes from the stored state.
    state = {T(head.stability), T(head.difficulty)};
  }
  for (; i < card.end; ++i) {
    const ReviewRecord& record = records[i];
    const T recall = retrievability(record.elapsed_days, state.stability, w[20], terms.forgetting_factor);
    if (is_scored(record)) {
      sum.total = sum.total + log_loss(recall, record.label);
      ++sum.count;
    }
    state = next_memory_state(w, terms, state, record.elapsed_days, record.rating, recall);
  }
}

double penalty(const Weights& weights, double strength) {
  double squares = 0.0;
  for (size_t i = 0; i < kWeightCount; ++i) squares += (weights[i] - kDefaultWeights[i]) * (weights[i] - kDefaultWeights[i]);
  return strength * 0.5 * squares;
}

}  // namespace

std::vector<CardSpan> split_into_cards(std::span<const ReviewRecord> records) {
  std::vector<CardSpan> cards;
  for (size_t i = 0; i < records.size(); ++i) {
    if (i == 0 || records[i].is_first) cards.push_back({i, i, 0});
    cards.back().end = i + 1;
    const bool seeds = i == cards.back().begin && starts_fresh(records[i]);
    if (!seeds && is_scored(records[i])) ++cards.back().scored;
  }
  return cards;
}

double effective_regularization(double regularization, size_t scored_reviews) {
  if (scored_reviews <= kFullStrengthReviews) return regularization;
  return regularization * kFullStrengthReviews / static_cast<double>(scored_reviews);
}

double loss(std::span<const ReviewRecord> records, const Weights& weights, double regularization) {
  const WeightTerms<double> terms = weight_terms(weights);
  Sum<double> sum;
  for (const CardSpan& card : split_into_cards(records)) add_card<double>(records, card, weights, terms, sum);
  const double data = sum.count == 0 ? 0.0 : sum.total / static_cast<double>(sum.count);
  return data + penalty(weights, effective_regularization(regularization, sum.count));
}

// Each card is recorded on a tape of its own, short enough to stay in the
// cache, and swept backward once; its weights' derivatives are summed.
LossAndGradient loss_and_gradient(std::span<const ReviewRecord> records, std::span<const CardSpan> cards,
                                  const Weights& weights, double strength) {
  Tape tape;
  double total = 0.0;
  size_t count = 0;
  Weights data_gradient{};
  for (const CardSpan& card : cards) {
    tape.clear();
    WeightsOf<Traced> w;
    for (size_t i = 0; i < kWeightCount; ++i) w[i] = Traced::variable(weights[i], tape);
    Sum<Traced> sum;
    add_card<Traced>(records, card, w, weight_terms(w), sum);
    if (sum.count == 0) continue;
    total += sum.total.v;
    count += sum.count;
    if (sum.total.tape == nullptr) continue;  // no weight reached this card's loss
    const std::vector<double>& adjoints = tape.backpropagate(sum.total.index);
    for (size_t i = 0; i < kWeightCount; ++i) data_gradient[i] += adjoints[w[i].index];
  }

  LossAndGradient result;
  const double n = count == 0 ? 1.0 : static_cast<double>(count);
  result.loss = total / n + penalty(weights, strength);
  for (size_t i = 0; i < kWeightCount; ++i) {
    result.gradient[i] = data_gradient[i] / n + strength * (weights[i] - kDefaultWeights[i]);
  }
  return result;
}

}  // namespace travik::srs
