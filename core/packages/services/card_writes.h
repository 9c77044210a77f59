// Cards written a batch to an insert, for writers whose transaction fails
// as a whole when one card cannot be written.
#pragma once

#include <span>

#include "core/store/sqlite.h"
#include "core/store/types/card.h"
#include "core/store/types/error.h"

namespace travik::packages {

// Writes the cards in order, CardRepo::kMaxCardsPerInsert to a statement
// (one full-text index write per batch instead of per card); stops at the
// first batch the store refuses and returns its error.
Status create_cards(store::Connection conn, std::span<const Card> cards);

}  // namespace travik::packages
