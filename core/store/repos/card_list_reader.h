// Reads the whole-card rows of a statement into a list whose room is made up
// front. A study list or a search page holds a few hundred cards of about
// half a kilobyte each; growing the list by doubling copies it several times
// and leaves freed blocks large enough for the allocator to hand memory back
// to the system and fault it in again on the next call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/store/sqlite.h"
#include "core/store/types/card.h"

namespace travik::store {

// Room for `limit` cards (a SQL limit: negative means none is known), never
// more than a bound, so a large limit over few rows costs nothing.
size_t expected_card_count(int64_t limit);

// Maps every row with card_from_row; no partial list on failure.
Result<std::vector<Card>> read_cards(Statement& statement, size_t expected);

}  // namespace travik::store
