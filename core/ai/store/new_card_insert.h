// The row a draft becomes when it is approved: a new card with the default
// scheduling state, as the inbox and the remediation proposals insert it.
#pragma once

#include <string_view>

namespace travik::ai {

// ?1 id, ?2 deck id, ?3 front, ?4 back, ?5 card type, ?6 due date (a day),
// ?7 created and updated time (a stored timestamp).
inline constexpr std::string_view kInsertCard =
    "INSERT INTO cards (id, deck_id, front_content, back_content, card_type, ease_factor, interval, "
    "repetitions, due_date, card_state, learning_step, due_timestamp, stability, difficulty, lapses, "
    "suspended, is_leech, flag, buried, bookmarked, created_at, updated_at) "
    "VALUES (?1, ?2, ?3, ?4, ?5, 2.5, 0, 0, ?6, 'new', 0, 0, 0.0, 0.0, 0, 0, 0, 0, 0, 0, ?7, ?7)";

}  // namespace travik::ai
