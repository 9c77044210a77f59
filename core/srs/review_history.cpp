/*
 * Replays one card's answers through the memory formulas in a single forward pass, then maps each
 * replayed review to a training record with a 0 or 1 label. One memory state is carried from
 * answer to answer, so the history must be in order. Both steps keep the order and the number of
 * reviews.
 */
#include "core/srs/review_history.h"

#include "core/srs/fsrs.h"
#include "core/srs/memory_replay.h"

namespace travik::srs {

std::vector<ReplayedReview> replay_card_history(const std::vector<HistoryEntry>& history) {
  std::vector<ReplayedReview> replayed;
  replayed.reserve(history.size());
  if (history.empty()) return replayed;
  const Weights& w = kDefaultWeights;
  const WeightTerms<double> terms = weight_terms(w);
  MemoryState<double> state = first_memory_state(w, history.front().rating);
  replayed.push_back({history.front().elapsed_days, 0.0, 0.0, history.front().rating, true});
  for (size_t i = 1; i < history.size(); ++i) {
    const HistoryEntry& entry = history[i];
    // Stored before the state moves on, so the record holds what the learner remembered when
    // answering, not the effect of the answer.
    replayed.push_back({entry.elapsed_days, state.stability, state.difficulty, entry.rating, false});
    state = next_memory_state(w, terms, state, entry.elapsed_days, entry.rating,
                              retrievability(entry.elapsed_days, state.stability, w[20], terms.forgetting_factor));
  }
  return replayed;
}

std::vector<ReviewRecord> prepare_review_records(const std::vector<ReplayedReview>& replayed) {
  std::vector<ReviewRecord> records;
  records.reserve(replayed.size());
  for (const ReplayedReview& review : replayed) {
    records.push_back({review.elapsed_days, review.stability, review.difficulty,
                       review.rating == Rating::Again ? 0.0 : 1.0, review.rating, review.is_first});
  }
  return records;
}

}  // namespace travik::srs
