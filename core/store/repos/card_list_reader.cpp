/*
 * Steps a statement to its end, collecting cards in a vector reserved up front from a capped
 * count.
 */
#include "core/store/repos/card_list_reader.h"

#include <algorithm>

#include "core/store/repos/card_row.h"

namespace travik::store {

namespace {

// About 500 KB of cards; past that the list grows as usual.
constexpr int64_t kMaxReserved = 1024;

}  // namespace

size_t expected_card_count(int64_t limit) {
  // Without this, -1 would survive the min and cast to an enormous size_t.
  if (limit < 0) return 0;
  return static_cast<size_t>(std::min(limit, kMaxReserved));
}

Result<std::vector<Card>> read_cards(Statement& statement, size_t expected) {
  std::vector<Card> cards;
  cards.reserve(expected);
  for (;;) {
    auto more = statement.step();
    if (!more) return fail(more.error());
    if (!*more) return cards;
    Row row = statement.row();
    Card card = card_from_row(row);
    // Checked after mapping but before the push, so a card from a failed row never enters the
    // list.
    if (auto status = statement.row_status(row); !status) return fail(status.error());
    cards.push_back(std::move(card));
  }
}

}  // namespace travik::store
