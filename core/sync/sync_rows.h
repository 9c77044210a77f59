// How decks and cards rows read as sync records, for listing what to push
// and for weighing a pulled version against the stored one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/store/sqlite.h"
#include "core/sync/sync_records.h"

namespace travik::sync {

// Select lists over `decks d` and `cards c`. A NULL description reads as "",
// a NULL updated_at as the current canonical time, NULL schedule numbers as
// the column defaults.
extern const std::string_view kSyncDeckColumns;
extern const std::string_view kSyncCardColumns;

// Map a row whose first columns are those lists.
SyncDeck sync_deck_from_row(store::Row& row);
SyncCard sync_card_from_row(store::Row& row);

// The stored version of a deck or card, with what the apply needs to weigh
// it against a pulled one.
template <class Record>
struct StoredVersion {
  Record row;
  std::optional<double> instant;           // julianday(updated_at), none when unreadable
  std::optional<double> incoming_instant;  // julianday of the pulled stamp
  std::optional<std::string> note_id;      // cards only
};

Result<std::optional<StoredVersion<SyncDeck>>> stored_deck(store::Connection conn, std::string_view id,
                                                           std::string_view incoming_updated_at);
Result<std::optional<StoredVersion<SyncCard>>> stored_card(store::Connection conn, std::string_view id,
                                                           std::string_view incoming_updated_at);

}  // namespace travik::sync
