// Applying what was pulled from the cloud copy, by last write wins on
// updated_at compared as instants (julianday), never as text. An applied
// row carries the remote stamp in updated_at and last_pushed_at, so it is
// clean and never echoes back. Each call runs in one transaction; on any
// failure nothing of the call remains. `now` (canonical UTC) is when the
// batch is applied: the update time of the notes a deck's deletion moves.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/store/sqlite.h"
#include "core/sync/sync_records.h"

namespace travik::sync {

// Which version wins is version_order.h's rule. A row this device deleted
// at a later instant than the pulled version stays deleted. A winning row
// whose deck (a card's deck, a deck's parent) is not stored here is handled
// as ApplyReport says: deleted here when that deck was deleted here,
// skipped when it is unknown here.

// Parents are written before their children whatever the batch order. Once
// written, parent loops are broken as deck_cycles.h says.
Result<ApplyReport> apply_remote_decks(store::Connection conn, const std::vector<SyncDeck>& decks,
                                       std::string_view now);

// Columns outside the synced ones keep their local values, and so do the
// schedule columns when the card comes without its schedule; a learning or
// relearning card without a due moment gets the start of its due day. When
// a card moves to another deck, its note follows once all of the note's
// cards are in that deck.
Result<ApplyReport> apply_remote_cards(store::Connection conn, const std::vector<SyncCard>& cards,
                                       std::string_view now);

// Deletes each named deck or card whose stored version is older than the
// deletion; returns the rows deleted directly (cascades not counted). The
// deletion of a named row is not sent back: it is kept as pushed, at the
// pulled deletion time. What a deck takes along is settled the same way
// when the batch deletes it too at a later instant than its version here;
// otherwise its deletion is recorded as applied_deletions.h says and
// pushed, for the peer may hold that version elsewhere.
Result<std::size_t> apply_remote_tombstones(store::Connection conn, const std::vector<SyncTombstone>& tombstones,
                                            std::string_view now);

}  // namespace travik::sync
