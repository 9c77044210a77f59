// Scheduling values that arrive from outside (Anki packages, share codes,
// archives) are checked before a card is stored: a card whose values are
// not ones this program can schedule is stored as a new card instead.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/store/types/card.h"

namespace travik::packages {

inline constexpr double kMinImportedEase = 1.0;
inline constexpr double kMaxImportedEase = 10.0;
inline constexpr int kMaxImportedInterval = 36500;  // days, the longest interval the scheduler gives
inline constexpr double kMaxImportedStability = 36500.0;
inline constexpr double kMaxImportedDifficulty = 10.0;

bool is_card_state_name(std::string_view state);  // new, learning, review, relearning
bool is_card_type_name(std::string_view type);    // basic, cloze, image_occlusion

// The first scheduling value of the card that is out of place, described
// for the import's report; none when all are fine. Checked: the state name,
// YYYY-MM-DD due date (required unless the card is new), the time stamps,
// ease, interval, stability, difficulty and the counters.
std::optional<std::string> schedule_problem(const Card& card);

// Makes the card new: no due date or review time, default ease, zero
// interval, counters, stability and difficulty. Content and flags stay.
void reset_to_new(Card& card);

}  // namespace travik::packages
