// Sorts a card into the tutor mode that decides how explanations address it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace travik::srs {

enum class TutorMode : uint8_t { Remediation, Struggling, Consolidating, Confirming, Neutral };

struct TutorSignals {
  std::string card_state;                  // "new", "learning", "review", "relearning"
  std::optional<std::string> last_rating;  // text form of the latest rating
  double difficulty = 0.0;
  double stability = 0.0;    // days
  double ease_factor = 0.0;  // not used by the rules
  double retrievability = 0.0;
  double elapsed_days = 0.0;  // not used by the rules
  double slowness = 0.0;      // latest answer time, in standard deviations
  int32_t interval = 0;       // days
  int32_t lapses = 0;
  int32_t is_leech = 0;
  int32_t lapse_velocity = 0;  // not used by the rules
  int32_t recent_again_streak = 0;
};

TutorMode resolve_mode(const TutorSignals& signals);

}  // namespace travik::srs
