/*
 * Replays each card's records through a HistoryLoss under the candidate weights, then turns the
 * accumulated sum into a mean loss plus a quadratic pull toward the default weights. The records
 * are first cut into card spans, which both evaluators walk. The plain evaluator scales the pull
 * by its own scored count, while the gradient evaluator takes a strength that is already scaled.
 */
#include "core/srs/training_loss.h"

#include <cmath>

#include "core/srs/history_loss.h"

namespace travik::srs {

namespace {

constexpr size_t kCardsAhead = 2;

double penalty(const Weights& weights, double strength) {
  double squares = 0.0;
  for (size_t i = 0; i < kWeightCount; ++i)
    squares += (weights[i] - kDefaultWeights[i]) * (weights[i] - kDefaultWeights[i]);
  return strength * 0.5 * squares;
}

}  // namespace

std::vector<CardSpan> split_into_cards(std::span<const ReviewRecord> records) {
  std::vector<CardSpan> cards;
  for (size_t i = 0; i < records.size(); ++i) {
    if (i == 0 || records[i].is_first) cards.push_back({i, i, 0});
    cards.back().end = i + 1;
    // The record that seeds a card has no earlier state to predict from, so it is not counted even
    // when is_scored accepts it: a cut history's head with stability 0 and 3 elapsed days leaves
    // scored at 0.
    const bool seeds = i == cards.back().begin && starts_fresh(records[i]);
    if (!seeds && is_scored(records[i])) ++cards.back().scored;
  }
  return cards;
}

double effective_regularization(double regularization, size_t scored_reviews) {
  if (scored_reviews <= kFullStrengthReviews) return regularization;
  // With regularization 0.5, 4000 scored reviews give 0.5 * 1000 / 4000 = 0.125.
  return regularization * kFullStrengthReviews / static_cast<double>(scored_reviews);
}

double loss(std::span<const ReviewRecord> records, const Weights& weights, double regularization) {
  return loss(records, split_into_cards(records), weights, regularization);
}

double loss(std::span<const ReviewRecord> records, std::span<const CardSpan> cards, const Weights& weights,
            double regularization) {
  HistoryLoss history(weights);
  for (const CardSpan& card : cards) history.add_card(records, card);
  const GradientSum sum = history.sum();
  const double data = sum.count == 0 ? 0.0 : sum.loss / static_cast<double>(sum.count);
  return data + penalty(weights, effective_regularization(regularization, sum.count));
}

LossAndGradient loss_and_gradient(std::span<const ReviewRecord> records, std::span<const CardSpan> cards,
                                  const Weights& weights, double strength) {
  HistoryLoss history(weights);
  for (size_t k = 0; k < cards.size(); ++k) {
    // The optimizer's cards come shuffled, so each one's records are a
    // cache miss: ask for a later card's while this one is replayed.
    if (k + kCardsAhead < cards.size()) __builtin_prefetch(&records[cards[k + kCardsAhead].begin]);
    history.add_card_with_gradient(records, cards[k]);
  }
  const GradientSum sum = history.sum();

  LossAndGradient result;
  // Cards without a scored review would otherwise divide by zero here.
  const double n = sum.count == 0 ? 1.0 : static_cast<double>(sum.count);
  result.loss = sum.loss / n + penalty(weights, strength);
  for (size_t i = 0; i < kWeightCount; ++i) {
    // The penalty's factor 0.5 cancels the 2 from differentiating the square.
    result.gradient[i] = sum.gradient[i] / n + strength * (weights[i] - kDefaultWeights[i]);
  }
  return result;
}

}  // namespace travik::srs
