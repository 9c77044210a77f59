// The figures of a set of cards that a cluster's detail shows: recall now
// on the forgetting curve, mastery, mean difficulty and weak cards. Pure;
// no Qt, no I/O; the time is passed in.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/facade/types.h"

namespace travik::features::knowledge_map {

inline constexpr double kDefaultDecay = 0.1542;

// The forgetting curve's decay from the user's weights: 19 weights give
// 0.5, 21 or more their 21st when above 0, anything else kDefaultDecay.
double decay_from_weights(const std::vector<double>& weights);

// Seconds since the epoch of the day's 00:00 UTC, when the first 10
// characters of `due_date` are a valid "yyyy-MM-dd" (30 February is not).
std::optional<int64_t> due_day_start(std::string_view due_date);

// R = (1 + factor * elapsed / S)^(-decay), factor = 0.9^(-1/decay) - 1,
// so R is 0.9 when elapsed equals S.
double recall_at(double elapsed_days, double stability, double decay);

struct CardSetStats {
  int64_t count = 0;
  std::optional<double> recall;          // mean over scheduled cards (interval > 0)
  std::optional<double> mastery;         // graduated / started, suspended and buried left out
  std::optional<double> avg_difficulty;  // every card
  int64_t weak_count = 0;                // leeches, or 4 or more lapses
};

// A scheduled card without a readable due day or a positive stability
// counts as recall 1.
CardSetStats card_set_stats(const std::vector<facade::FfiCard>& cards, int64_t now_unix, double decay);

}  // namespace travik::features::knowledge_map
