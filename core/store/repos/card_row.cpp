/*
 * Turns result rows into Card records and builds the aliased column list for queries that join
 * cards with other tables.
 */
#include "core/store/repos/card_row.h"

#include <fmt/format.h>

namespace travik::store {

// For alias "c" the text starts "c.id, c.deck_id". The list's order is kept, so such rows still
// fit card_from_row.
std::string card_columns_with_alias(std::string_view alias) {
  std::string columns;
  for (size_t i = 0; i < CARD_COLUMN_NAMES.size(); ++i) {
    if (i > 0) columns += ", ";
    columns += fmt::format("{}.{}", alias, CARD_COLUMN_NAMES[i]);
  }
  return columns;
}

// Reads by position, so the query must select exactly the card columns first and in order. Columns
// read with optional_text keep NULL apart from an empty text.
Card card_from_row(Row& row) {
  Card card;
  card.id = row.text(0);
  card.deck_id = row.text(1);
  card.front_content = row.text(2);
  card.back_content = row.text(3);
  card.card_type = row.text(4);
  card.ease_factor = row.real(5);
  card.interval = row.int32(6);
  card.repetitions = row.int32(7);
  card.due_date = row.optional_text(8);
  card.note_id = row.optional_text(9);
  card.template_index = row.int32(10);
  card.card_state = row.text(11);
  card.learning_step = row.int32(12);
  card.due_timestamp = row.optional_text(13);
  card.stability = row.real(14);
  card.difficulty = row.real(15);
  card.last_review = row.optional_text(16);
  card.lapses = row.int32(17);
  card.suspended = row.int32(18);
  card.is_leech = row.int32(19);
  card.flag = row.int32(20);
  card.buried = row.int32(21);
  card.bookmarked = row.int32(22);
  card.created_at = row.optional_text(23);
  card.updated_at = row.optional_text(24);
  return card;
}

}  // namespace travik::store
