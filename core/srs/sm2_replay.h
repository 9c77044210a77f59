// Rebuilds the memory state of a card imported with a review history from
// a system that scheduled it with SM-2, by running its recorded answers
// through the state machine.
#pragma once

#include <string_view>
#include <vector>

#include "core/srs/rating.h"
#include "core/store/types/card.h"
#include "core/store/types/error.h"
#include "core/store/types/review.h"
#include "core/store/types/user_preferences.h"

namespace travik::srs {

// "1" to "4" or "again", "hard", "good", "easy", any ASCII case. Fails with
// InvalidInput "Unknown rating: {}" quoting the lower-cased text.
Result<Rating> parse_history_rating(std::string_view text);

// Replays `reviews` (oldest first) onto `card`. On an error the card may be
// partly updated; the caller decides whether to store it.
Status replay_sm2_history(Card& card, const std::vector<Review>& reviews, const UserPreferences& preferences);

}  // namespace travik::srs
