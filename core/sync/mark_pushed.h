// Marking what the cloud copy now holds. Each call takes the rows exactly
// as they were listed and sent, and marks a row only while it still holds
// the sent stamp: an edit or a new deletion made while the push was under
// way stays dirty and goes out with the next push.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/store/sqlite.h"
#include "core/sync/sync_records.h"

namespace travik::sync {

// Each returns the number of rows marked; an empty list touches nothing.
Result<std::size_t> mark_decks_pushed(store::Connection conn, const std::vector<SyncDeck>& sent);
Result<std::size_t> mark_cards_pushed(store::Connection conn, const std::vector<SyncCard>& sent);
Result<std::size_t> mark_tombstones_pushed(store::Connection conn, std::string_view user_id,
                                           const std::vector<SyncTombstone>& sent);

}  // namespace travik::sync
