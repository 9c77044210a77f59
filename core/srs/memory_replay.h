// The memory state carried through a card's history, one answer at a time,
// under a given weight vector: the review formulas of the state machine,
// applied whatever state the card would have been in and without the
// response-time factor. Templates over the scalar type (see fsrs.h).
#pragma once

#include "core/srs/fsrs.h"

namespace travik::srs {

template <class T>
struct MemoryState {
  T stability;
  T difficulty;
};

template <class T>
MemoryState<T> first_memory_state(const WeightsOf<T>& w, Rating rating) {
  return {initial_stability(w, rating), initial_difficulty(w, rating)};
}

// The terms of the formulas that depend on the weights alone, worked out
// once for many answers under one weight vector.
template <class T>
struct WeightTerms {
  T forgetting_factor;        // F of the decay w20
  T easy_initial_difficulty;  // D0(easy), the target of mean reversion
  T gain_scale;               // e^(w8)
  T lapse_cap_divisor;        // e^(w17 w18)
};

template <class T>
WeightTerms<T> weight_terms(const WeightsOf<T>& w) {
  using std::exp;
  return {forgetting_factor(w[20]), initial_difficulty(w, Rating::Easy), exp(w[8]), exp(w[17] * w[18])};
}

// The state after an answer `elapsed_days` after the previous one, given
// the recall probability R the previous state had at that moment.
template <class T>
MemoryState<T> next_memory_state(const WeightsOf<T>& w, const WeightTerms<T>& terms, const MemoryState<T>& state,
                                 double elapsed_days, Rating rating, const T& recall) {
  T difficulty = next_difficulty(w, state.difficulty, rating, terms.easy_initial_difficulty);
  if (rating == Rating::Again) {
    return {stability_after_lapse(w, terms.lapse_cap_divisor, state.stability, difficulty, recall), difficulty};
  }
  if (elapsed_days < 1.0) return {stability_same_day(w, state.stability, rating), difficulty};
  return {stability_after_success(w, terms.gain_scale, state.stability, difficulty, recall, rating), difficulty};
}

template <class T>
MemoryState<T> next_memory_state(const WeightsOf<T>& w, const MemoryState<T>& state, double elapsed_days, Rating rating,
                                 const T& recall) {
  return next_memory_state(w, weight_terms(w), state, elapsed_days, rating, recall);
}

}  // namespace travik::srs
