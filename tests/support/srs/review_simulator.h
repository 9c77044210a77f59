// Review histories simulated from a known weight vector: each card is
// answered on a jittered schedule, recalled with the probability the true
// memory model gives, and rated accordingly. Header-only: the test program
// links travik_srs itself.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "core/srs/fsrs.h"
#include "core/srs/memory_replay.h"
#include "core/srs/review_history.h"

namespace travik::testing {

struct SimulationSettings {
  size_t cards = 1000;
  size_t reviews_per_card = 10;
  uint64_t seed = 1;
};

// One card's history under the true weights `w`.
inline std::vector<srs::HistoryEntry> simulate_card(const srs::Weights& w, size_t reviews, std::mt19937_64& random) {
  using srs::Rating;
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  auto rating_after_recall = [&](bool recalled) {
    if (!recalled) return Rating::Again;
    const double u = unit(random);
    return u < 0.15 ? Rating::Hard : u < 0.85 ? Rating::Good : Rating::Easy;
  };
  std::vector<srs::HistoryEntry> history;
  const double first = unit(random);
  const Rating first_rating = first < 0.2    ? Rating::Again
                              : first < 0.3  ? Rating::Hard
                              : first < 0.85 ? Rating::Good
                                             : Rating::Easy;
  history.push_back({0.0, first_rating});
  srs::MemoryState<double> state = srs::first_memory_state(w, first_rating);
  bool relearn_step = first_rating == Rating::Again;
  while (history.size() < reviews) {
    // After a lapse the card comes back within minutes; otherwise after
    // about its stability, jittered so that recall probabilities vary.
    const double elapsed =
        relearn_step ? 10.0 / 1440.0 : std::max(1.0, std::round(state.stability * (0.3 + 1.7 * unit(random))));
    const double recall = srs::retrievability(elapsed, state.stability, w[20]);
    const Rating rating = rating_after_recall(unit(random) < recall);
    history.push_back({elapsed, rating});
    state = srs::next_memory_state(w, state, elapsed, rating, recall);
    relearn_step = rating == Rating::Again && !relearn_step;
  }
  return history;
}

// The training records of a whole simulated collection, as the scheduling
// operation builds them: every card's history replayed and concatenated.
inline std::vector<srs::ReviewRecord> simulate_records(const srs::Weights& w, const SimulationSettings& settings) {
  std::mt19937_64 random(settings.seed);
  std::vector<srs::ReviewRecord> records;
  records.reserve(settings.cards * settings.reviews_per_card);
  for (size_t card = 0; card < settings.cards; ++card) {
    auto history = simulate_card(w, settings.reviews_per_card, random);
    auto prepared = srs::prepare_review_records(srs::replay_card_history(history));
    records.insert(records.end(), prepared.begin(), prepared.end());
  }
  return records;
}

// A learner who differs from the defaults: a weaker start, a faster-falling
// curve, smaller gains after success.
inline constexpr srs::Weights kSimulatedLearner = {0.1, 0.5, 1.0, 3.0, 7.0, 0.6, 1.5, 0.05, 1.2,  0.3, 1.2,
                                                   0.8, 0.1, 0.3, 1.2, 0.4, 2.5, 0.5, 0.1,  0.05, 0.5};

}  // namespace travik::testing
