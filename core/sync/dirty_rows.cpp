/*
 * Lists one user's decks, cards and deletions that still have to be pushed. Decks and deletions
 * are plain reads, while listing cards also writes: their ids are noted first, in the same
 * transaction as the read. Nothing here marks a row as pushed, so calling again does not use up
 * the list.
 */
#include "core/sync/dirty_rows.h"

#include <fmt/format.h>

#include "core/sync/sync_rows.h"

namespace travik::sync {

namespace {

const std::string& dirty_decks_sql() {
  // IS NOT compares NULL as a value, so a deck with a timestamp and a NULL last_pushed_at is
  // listed; with <> the comparison would yield NULL and drop it.
  static const std::string sql = fmt::format(
      "SELECT {} FROM decks d WHERE d.user_id = ?1 AND d.updated_at IS NOT d.last_pushed_at", kSyncDeckColumns);
  return sql;
}

const std::string& dirty_cards_sql() {
  // Cards are matched to the user through their deck. This condition must stay the same as in
  // kNoteListedCards, or cards would be listed without being noted.
  static const std::string sql = fmt::format(
      "SELECT {} FROM cards c JOIN decks d ON d.id = c.deck_id"
      " WHERE d.user_id = ?1 AND c.updated_at IS NOT c.last_pushed_at",
      kSyncCardColumns);
  return sql;
}

// The cards about to be listed may reach the server before their mark comes
// back; a deletion in between sets their reviews aside (see the migrations).
constexpr std::string_view kNoteListedCards =
    "INSERT OR IGNORE INTO cards_listed_for_push (card_id)"
    " SELECT c.id FROM cards c JOIN decks d ON d.id = c.deck_id"
    " WHERE d.user_id = ?1 AND c.updated_at IS NOT c.last_pushed_at";

constexpr std::string_view kPendingTombstones =
    "SELECT entity_type, entity_id, deleted_at FROM sync_tombstones WHERE user_id = ?1 AND pushed = 0";

}  // namespace

Result<std::vector<SyncDeck>> local_dirty_decks(store::Connection conn, std::string_view user_id) {
  auto st = conn.prepare(dirty_decks_sql());
  if (!st) return fail(st.error());
  st->bind(1, user_id);
  return st->collect<SyncDeck>(sync_deck_from_row);
}

Result<std::vector<SyncCard>> local_dirty_cards(store::Connection conn, std::string_view user_id) {
  auto tx = store::Transaction::begin(conn);
  if (!tx) return fail(tx.error());
  auto noted = conn.prepare(kNoteListedCards);
  if (!noted) return fail(noted.error());
  noted->bind(1, user_id);
  if (auto done = noted->run(); !done) return fail(done.error());
  auto st = conn.prepare(dirty_cards_sql());
  if (!st) return fail(st.error());
  st->bind(1, user_id);
  auto cards = st->collect<SyncCard>(sync_card_from_row);
  if (!cards) return fail(cards.error());
  // The cards are returned only once their notes are committed; a failed commit gives the caller
  // an error and no list.
  if (auto done = tx->commit(); !done) return fail(done.error());
  return cards;
}

Result<std::vector<SyncTombstone>> local_tombstones(store::Connection conn, std::string_view user_id) {
  auto st = conn.prepare(kPendingTombstones);
  if (!st) return fail(st.error());
  st->bind(1, user_id);
  return st->collect<SyncTombstone>([](store::Row& row) {
    return SyncTombstone{row.text(0), row.text(1), row.text(2)};
  });
}

}  // namespace travik::sync
