// The select list of a whole card and the mapping of one result row onto
// `Card`. Every statement that reads whole cards shares them, so a column
// added to `Card` is added in one place.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/store/sqlite.h"
#include "core/store/types/card.h"

namespace travik::store {

// The 25 columns of `Card`, in field order. card_css and last_pushed_at are
// never part of it.
inline constexpr std::string_view CARD_COLUMNS =
    "id, deck_id, front_content, back_content, card_type, ease_factor, interval, repetitions, "
    "due_date, note_id, template_index, card_state, learning_step, due_timestamp, stability, "
    "difficulty, last_review, lapses, suspended, is_leech, flag, buried, bookmarked, created_at, "
    "updated_at";

inline constexpr std::array<std::string_view, 25> CARD_COLUMN_NAMES = {
    "id",          "deck_id",    "front_content", "back_content",   "card_type",  "ease_factor",   "interval",
    "repetitions", "due_date",   "note_id",       "template_index", "card_state", "learning_step", "due_timestamp",
    "stability",   "difficulty", "last_review",   "lapses",         "suspended",  "is_leech",      "flag",
    "buried",      "bookmarked", "created_at",    "updated_at",
};

// The same list with every column prefixed by a table alias ("c.id, c.deck_id, ...").
std::string card_columns_with_alias(std::string_view alias);

// Maps result columns 0..24 (in CARD_COLUMNS order) onto a Card. Nothing is
// interpreted: states, flags and times stay as stored. A value of the wrong
// kind is recorded on the row and fails the read that owns it.
Card card_from_row(Row& row);

}  // namespace travik::store
