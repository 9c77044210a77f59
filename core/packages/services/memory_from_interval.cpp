/*
 * Gives a reviewed card without a memory state its stability and difficulty, by solving the FSRS
 * success formula backwards from interval and ease.
 */
#include "core/packages/services/memory_from_interval.h"

#include <algorithm>
#include <cmath>

namespace travik::packages {

void seed_memory_from_interval(Card& card, const srs::Weights& w) {
  bool reviewed = card.card_state == "review" || card.card_state == "relearning";
  if (!reviewed || card.interval <= 0 || card.stability > 0.0) return;
  const double stability = static_cast<double>(card.interval);
  const double ease = std::isfinite(card.ease_factor) && card.ease_factor >= 1.0 ? card.ease_factor : 2.5;
  const double gain_per_difficulty = std::exp(w[8]) * std::pow(stability, -w[9]) * std::expm1(0.1 * w[10]);
  // With a gain of 0.5 and ease 2.5 this is 11 - 1.5 / 0.5 = 8; a gain of 0.1 gives -4, which the
  // clamp raises to 1.
  double difficulty = gain_per_difficulty > 0.0 ? 11.0 - (ease - 1.0) / gain_per_difficulty : 5.0;
  if (!std::isfinite(difficulty)) difficulty = 10.0;
  card.stability = stability;
  card.difficulty = std::clamp(difficulty, 1.0, 10.0);
}

}  // namespace travik::packages
