// The facade records of a card's tutor profile and a deck's struggle
// profile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace travik::facade {

enum class FfiTutorMode { Remediation, Struggling, Consolidating, Confirming, Neutral };

struct FfiTutorProfile {
  std::string card_id;
  FfiTutorMode mode = FfiTutorMode::Neutral;
  double retrievability = 1.0;  // recall probability now; 1.0 when it cannot be estimated
  double elapsed_days = 0.0;    // since the last review; 0 when unknown
  double stability = 0.0;
  double difficulty = 0.0;
  std::int32_t lapses = 0;
  std::int32_t lapse_velocity = 0;       // "again" among the newest 8 reviews
  std::int32_t recent_again_streak = 0;  // "again" in a row up to the newest review
  bool is_leech = false;
  std::string headline;  // the mode's line; empty for Neutral

  bool operator==(const FfiTutorProfile&) const = default;
};

struct FfiDeckStruggleProfile {
  std::string deck_id;
  std::int32_t remediation_count = 0;
  std::int32_t struggling_count = 0;
  std::int32_t consolidating_count = 0;
  std::int32_t confirming_count = 0;
  std::int32_t neutral_count = 0;
  std::vector<std::string> hardest_card_ids;  // at most 5, hardest first

  bool operator==(const FfiDeckStruggleProfile&) const = default;
};

}  // namespace travik::facade
