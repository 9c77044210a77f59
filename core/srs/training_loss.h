// How well a weight vector predicts recorded recalls: every card's history
// is replayed under the candidate weights (with its real elapsed days), and
// each review at least a day after the previous one is scored by the log
// loss of the predicted recall probability. A pull toward the default
// vector is added.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "core/srs/fsrs.h"
#include "core/srs/review_history.h"

namespace travik::srs {

// Predicted recall probabilities are clamped to these before the log loss.
inline constexpr double kProbabilityFloor = 0.0000001;
inline constexpr double kProbabilityCeiling = 0.9999999;

// A prediction is scored when time has passed on the day scale the
// forgetting curve describes; first reviews only seed the state.
inline bool is_scored(const ReviewRecord& record) { return !record.is_first && record.elapsed_days >= 1.0; }

// A card's first review, or a cut history without a usable stored state,
// starts from the initial state of its answer.
inline bool starts_fresh(const ReviewRecord& head) { return head.is_first || !(head.stability > 0.0); }

// Records of one card's history, in order: a run that starts at a first
// review (or, lacking one, at the front of the list).
struct CardSpan {
  size_t begin = 0;
  size_t end = 0;
  size_t scored = 0;  // reviews that the loss scores
};

std::vector<CardSpan> split_into_cards(std::span<const ReviewRecord> records);

// The pull toward the defaults acts like a fixed amount of evidence: at
// full strength up to this many scored reviews, fading in proportion
// beyond, so that a long history can move the weights as far as it shows.
inline constexpr double kFullStrengthReviews = 1000.0;

// The strength applied to a collection with `scored_reviews` scored reviews.
double effective_regularization(double regularization, size_t scored_reviews);

// Mean log loss over the scored reviews (0 when none is scored), plus
// effective_regularization * 0.5 * sum of (w_i - d_i)^2 over the default
// vector.
double loss(std::span<const ReviewRecord> records, const Weights& weights, double regularization);

// The same over the given cards of the records only; the result is the one
// above, bit for bit, when they are the records' cards in order, less any
// without a scored review.
double loss(std::span<const ReviewRecord> records, std::span<const CardSpan> cards, const Weights& weights,
            double regularization);

struct LossAndGradient {
  double loss = 0.0;
  Weights gradient{};
};

// The loss over the given cards only, with its exact gradient.
// `strength` is the effective regularization of the whole collection.
LossAndGradient loss_and_gradient(std::span<const ReviewRecord> records, std::span<const CardSpan> cards,
                                  const Weights& weights, double strength);

}  // namespace travik::srs
