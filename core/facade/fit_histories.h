// Turns a learner's review log into the per-card histories the weight fit
// replays.
#pragma once

#include <vector>

#include "core/srs/review_history.h"
#include "core/store/types/review.h"

namespace travik::facade {

// `reviews` oldest first. One history per card, cards in the order of their
// first kept review. A review whose rating does not read is left out
// entirely. The first kept review of a card is 0 days after nothing; later
// ones count the time since the card's last review with a readable time
// (whole seconds, never negative, in days), or, when either time is
// unreadable, the review's interval_before (below 1 counts 0; absent 1).
std::vector<std::vector<srs::HistoryEntry>> card_histories_for_fit(const std::vector<Review>& reviews);

}  // namespace travik::facade
