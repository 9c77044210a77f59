// The memory state carried through a card's history, one answer at a time,
// under a given weight vector: the review formulas of the state machine,
// applied whatever state the card would have been in and without the
// response-time factor. Templates over the scalar type (double or Dual).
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

// The state after an answer `elapsed_days` after the previous one, given
// the recall probability R the previous state had at that moment.
template <class T>
MemoryState<T> next_memory_state(const WeightsOf<T>& w, const MemoryState<T>& state, double elapsed_days,
                                 Rating rating, const T& recall) {
  T difficulty = next_difficulty(w, state.difficulty, rating);
  if (rating == Rating::Again) return {stability_after_lapse(w, state.stability, difficulty, recall), difficulty};
  if (elapsed_days < 1.0) return {stability_same_day(w, state.stability, rating), difficulty};
  return {stability_after_success(w, state.stability, difficulty, recall, rating), difficulty};
}

}  // namespace travik::srs
