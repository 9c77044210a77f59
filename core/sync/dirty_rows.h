// What changed on this device since the last push. A deck or card is dirty
// while updated_at IS NOT last_pushed_at; a deletion while it is not pushed.
#pragma once

#include <string_view>
#include <vector>

#include "core/store/sqlite.h"
#include "core/sync/sync_records.h"

namespace travik::sync {

// The user's dirty decks; a NULL description reads as "", a NULL
// updated_at as the current canonical time.
Result<std::vector<SyncDeck>> local_dirty_decks(store::Connection conn, std::string_view user_id);

// The dirty cards of the user's decks, each noted as listed for a push until
// a pushed or pulled version is marked on it.
Result<std::vector<SyncCard>> local_dirty_cards(store::Connection conn, std::string_view user_id);

// The user's deletions not yet pushed.
Result<std::vector<SyncTombstone>> local_tombstones(store::Connection conn, std::string_view user_id);

}  // namespace travik::sync
