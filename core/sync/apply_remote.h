// Applying what was pulled from the cloud copy, by last write wins on
// updated_at compared as instants (julianday), never as text. An applied
// row carries the remote stamp in updated_at and last_pushed_at, so it is
// clean and never echoes back. Each call runs in one transaction; on any
// failure nothing of the call remains.
#pragma once

#include <cstddef>
#include <vector>

#include "core/store/sqlite.h"
#include "core/sync/sync_records.h"

namespace travik::sync {

// Parents are written before their children whatever the batch order; a
// deck whose parent is stored neither here nor in the batch is skipped and
// reported.
Result<ApplyReport> apply_remote_decks(store::Connection conn, const std::vector<SyncDeck>& decks);

// A card whose deck is not stored here is skipped and reported. Columns
// outside the synced ones keep their local values; a learning or
// relearning card without a due moment gets the start of its due day.
Result<ApplyReport> apply_remote_cards(store::Connection conn, const std::vector<SyncCard>& cards);

// Deletes each named deck or card whose stored version is older than the
// deletion; returns the rows deleted directly (cascades not counted).
// Nothing this call deletes is sent back: the deletion of a named row is
// kept as pushed, at the pulled deletion time, and the deletions a deck's
// cascade records are dropped, save that of a card edited here and not yet
// pushed: the peer's older copy of it has to go as well.
Result<std::size_t> apply_remote_tombstones(store::Connection conn, const std::vector<SyncTombstone>& tombstones);

}  // namespace travik::sync
