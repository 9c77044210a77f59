// Tutor profiles: a card's scheduling state and review log condensed into
// the mode the tutor addresses it in, and a deck's count of cards per mode
// with its five hardest cards. Reads only; times are passed in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/srs/tutor_mode.h"
#include "core/store/sqlite.h"
#include "core/store/types/card.h"
#include "core/store/types/review.h"

namespace travik::ai {

// The FSRS-6 default of the decay weight w20.
inline constexpr double kDefaultDecay = 0.1542;

struct TutorSignals {
  std::string card_state;
  std::optional<std::string> last_rating;  // canonical lower case; absent without reviews or unparsable
  double difficulty = 0.0;
  double stability = 0.0;  // days
  double ease_factor = 0.0;
  double retrievability = 1.0;  // recall probability now
  double elapsed_days = 0.0;    // since the last review
  double duration_z = 0.0;      // the latest review's duration in population standard deviations
  std::int32_t interval = 0;
  std::int32_t lapses = 0;
  std::int32_t is_leech = 0;
  std::int32_t lapse_velocity = 0;       // "again" among the last 8 reviews
  std::int32_t recent_again_streak = 0;  // consecutive "again" ending at the latest review
};

struct TutorProfile {
  std::string card_id;
  TutorSignals signals;
  std::string headline;
  srs::TutorMode mode = srs::TutorMode::Neutral;
};

struct DeckStruggleProfile {
  std::string deck_id;
  std::vector<std::string> hardest_card_ids;  // at most 5
  std::int32_t remediation_count = 0;
  std::int32_t struggling_count = 0;
  std::int32_t consolidating_count = 0;
  std::int32_t confirming_count = 0;
  std::int32_t neutral_count = 0;
};

// The fixed line of each mode (empty for Neutral).
std::string_view tutor_headline(srs::TutorMode mode);

// `reviews` oldest first; `decay` is the owner's w20.
TutorProfile profile_from_history(const Card& card, const std::vector<Review>& reviews, std::int64_t now_unix,
                                  double decay);

class TutorService {
 public:
  explicit TutorService(store::Connection conn) : conn_(conn) {}

  // The profile of one of the user's cards; NotFound "card" otherwise.
  Result<TutorProfile> build_profile(std::string_view card_id, std::string_view user_id, std::int64_t now_unix) const;

  // Every card of the user's deck counted by mode, and the five hardest
  // (difficulty descending, then stability ascending, otherwise the deck's
  // order). A deck that is not the user's gives zeros and no cards.
  Result<DeckStruggleProfile> deck_struggle_profile(std::string_view deck_id, std::string_view user_id,
                                                    std::int64_t now_unix) const;

 private:
  store::Connection conn_;
};

}  // namespace travik::ai
