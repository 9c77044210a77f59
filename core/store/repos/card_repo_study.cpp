// The three reads the review queue merges: due learning steps, due review
// cards and new cards of one deck.
#include <fmt/format.h>

#include <string>

#include "core/store/repos/card_list_reader.h"
#include "core/store/repos/card_repo.h"
#include "core/store/repos/card_row.h"

namespace travik::store {

namespace {

// Most faded first: days since the last review over stability. A card
// without a readable last review has a NULL key and sorts last.
constexpr std::string_view kFadeOrder =
    "ORDER BY CASE WHEN stability > 0\n"
    "THEN (julianday(?4) - julianday(last_review)) / stability\n"
    "ELSE 0 END DESC, id ASC";

constexpr std::string_view kDueOrder = "ORDER BY due_date ASC, id ASC";

// Oldest first, a missing creation time before all others, then by id. The
// new cards are picked by walking the deck's page index in this order and
// stopping at the limit, instead of reading and sorting every new card of
// the deck: the set of new cards comes from the queue index alone, and only
// the cards returned are read from the table. The middle key puts NULL before
// '' where the index expression maps both to ''.
constexpr std::string_view kCreationOrder = "ORDER BY COALESCE(created_at, '') ASC, created_at ASC, id ASC";

bool is_fade_first(std::string_view review_order) { return review_order == "fade_first"; }

std::string due_cards_sql(std::string_view order) {
  return fmt::format(
      "SELECT {} FROM cards WHERE deck_id = ?1 AND card_state = 'review' AND due_date <= ?2 "
      "AND suspended = 0 AND buried = 0 {} LIMIT ?3",
      CARD_COLUMNS, order);
}

// The texts are built once: they go to the connection's statement cache,
// which keys on the text.
const std::string& learning_cards_sql() {
  static const std::string sql = fmt::format(
      "SELECT {} FROM cards WHERE deck_id = ?1 AND card_state IN ('learning', 'relearning') "
      "AND due_timestamp <= ?2 AND suspended = 0 AND buried = 0 ORDER BY due_timestamp ASC",
      CARD_COLUMNS);
  return sql;
}

const std::string& fade_first_due_cards_sql() {
  static const std::string sql = due_cards_sql(kFadeOrder);
  return sql;
}

const std::string& due_day_due_cards_sql() {
  static const std::string sql = due_cards_sql(kDueOrder);
  return sql;
}

const std::string& new_cards_sql() {
  static const std::string sql = fmt::format(
      "SELECT {} FROM cards INDEXED BY idx_cards_deck_page WHERE deck_id = ?1 AND rowid IN "
      "(SELECT rowid FROM cards WHERE deck_id = ?1 AND card_state = 'new' AND suspended = 0 AND buried = 0) "
      "{} LIMIT ?2",
      CARD_COLUMNS, kCreationOrder);
  return sql;
}

}  // namespace

Result<std::vector<Card>> CardRepo::find_learning_cards(std::string_view deck_id, std::string_view now) const {
  auto st = conn_.prepare_cached(learning_cards_sql());
  if (!st) return fail(st.error());
  st->bind(1, deck_id).bind(2, now);
  return st->collect<Card>(card_from_row);
}

Result<std::vector<Card>> CardRepo::find_due_cards(std::string_view deck_id, std::string_view today, int64_t limit,
                                                   std::string_view review_order, std::string_view now) const {
  bool fade = is_fade_first(review_order);
  auto st = conn_.prepare_cached(fade ? fade_first_due_cards_sql() : due_day_due_cards_sql());
  if (!st) return fail(st.error());
  st->bind(1, deck_id).bind(2, today).bind(3, limit);
  if (fade) st->bind(4, now);
  return read_cards(*st, expected_card_count(limit));
}

Result<std::vector<Card>> CardRepo::find_new_cards(std::string_view deck_id, int64_t limit) const {
  auto st = conn_.prepare_cached(new_cards_sql());
  if (!st) return fail(st.error());
  st->bind(1, deck_id).bind(2, limit);
  return read_cards(*st, expected_card_count(limit));
}

}  // namespace travik::store
