// Listings of one deck's cards: whole, counted and keyset-paged.
#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "core/store/repos/card_list_reader.h"
#include "core/store/repos/card_repo.h"
#include "core/store/repos/card_row.h"

namespace travik::store {

namespace {

// Matches the index idx_cards_deck_page expression for expression, so a page
// costs the same wherever it lies in the deck.
constexpr std::string_view kPageOrder = "ORDER BY COALESCE(created_at, '') ASC, id ASC";

}  // namespace

Result<std::vector<Card>> CardRepo::find_by_deck(std::string_view deck_id) const {
  // The columns come in the order card_from_row expects. The whole deck is collected into memory,
  // where find_by_deck_page reads a bounded part.
  auto st = conn_.prepare(fmt::format("SELECT {} FROM cards WHERE deck_id = ?1", CARD_COLUMNS));
  if (!st) return fail(st.error());
  st->bind(1, deck_id);
  return st->collect<Card>(card_from_row);
}

Result<uint32_t> CardRepo::count_by_deck(std::string_view deck_id) const {
  auto st = conn_.prepare("SELECT COUNT(*) FROM cards WHERE deck_id = ?1");
  if (!st) return fail(st.error());
  st->bind(1, deck_id);
  auto count = st->scalar_int64();
  if (!count) return fail(count.error());
  // A plain cast would wrap a count beyond 32 bits; clamping makes 5000000000 come out as
  // 4294967295 instead.
  int64_t bounded = std::clamp<int64_t>(*count, 0, std::numeric_limits<uint32_t>::max());
  return static_cast<uint32_t>(bounded);
}

Result<std::vector<Card>> CardRepo::find_by_deck_page(std::string_view deck_id,
                                                      const std::optional<CardPageCursor>& cursor,
                                                      uint32_t limit) const {
  // The pair is compared as one row value, so id decides between cards with equal creation times
  // and none is skipped or repeated at a page border. A cursor of ('', 'c5') continues with
  // undated cards whose id is above 'c5', then goes on to the dated ones.
  std::string sql = cursor
                        ? fmt::format(
                              "SELECT {} FROM cards WHERE deck_id = ?1 AND (COALESCE(created_at, ''), id) > (?2, ?3) "
                              "{} LIMIT ?4",
                              CARD_COLUMNS, kPageOrder)
                        : fmt::format("SELECT {} FROM cards WHERE deck_id = ?1 {} LIMIT ?2", CARD_COLUMNS, kPageOrder);
  auto st = conn_.prepare(sql);
  if (!st) return fail(st.error());
  st->bind(1, deck_id);
  // The limit is ?4 after a cursor and ?2 without one, so the branches must match the two texts
  // above. It is widened to 64 bits because a uint32_t may not fit a signed 32-bit integer.
  if (cursor) {
    st->bind(2, cursor->created_key).bind(3, cursor->card_id).bind(4, static_cast<int64_t>(limit));
  } else {
    st->bind(2, static_cast<int64_t>(limit));
  }
  return read_cards(*st, expected_card_count(limit));
}

}  // namespace travik::store
