// After an Anki import commits: the imported review history replayed into
// the cards' schedules, and the user's FSRS weights fitted to it when there
// is enough of it. Problems become texts in the result's `errors`.
#pragma once

#include <string>
#include <vector>

#include "core/packages/services/import_state.h"
#include "core/srs/review_history.h"
#include "core/store/types/review.h"

namespace travik::packages {

inline constexpr std::size_t kMinPersonalizationRecords = 1000;

// A card's reviews (oldest first) as the fit's history: unreadable ratings
// are left out; elapsed days since the previous review with a readable
// time, 0 for the first and when not positive.
std::vector<srs::HistoryEntry> history_for_fit(const std::vector<Review>& reviews);

// Replays every imported card that has reviews and, with at least 1000
// training records, stores fitted weights in the user's preferences.
void replay_and_personalize(ImportContext& context);

}  // namespace travik::packages
