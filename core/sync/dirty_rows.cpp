#include "core/sync/dirty_rows.h"

namespace travik::sync {

namespace {

constexpr std::string_view kDirtyDecks =
    "SELECT id, user_id, name, COALESCE(description, ''), parent_id,"
    " COALESCE(updated_at, strftime('%Y-%m-%dT%H:%M:%fZ','now'))"
    " FROM decks WHERE user_id = ?1 AND updated_at IS NOT last_pushed_at";

constexpr std::string_view kDirtyCards =
    "SELECT c.id, c.deck_id, c.front_content, c.back_content, c.card_type, c.card_state,"
    " c.stability, c.difficulty, c.interval, c.lapses, c.due_date,"
    " COALESCE(c.updated_at, strftime('%Y-%m-%dT%H:%M:%fZ','now'))"
    " FROM cards c"
    " JOIN decks d ON d.id = c.deck_id"
    " WHERE d.user_id = ?1 AND c.updated_at IS NOT c.last_pushed_at";

constexpr std::string_view kPendingTombstones =
    "SELECT entity_type, entity_id, deleted_at FROM sync_tombstones WHERE user_id = ?1 AND pushed = 0";

}  // namespace

Result<std::vector<SyncDeck>> local_dirty_decks(store::Connection conn, std::string_view user_id) {
  auto st = conn.prepare(kDirtyDecks);
  if (!st) return fail(st.error());
  st->bind(1, user_id);
  return st->collect<SyncDeck>([](store::Row& row) {
    return SyncDeck{row.text(0), row.text(1), row.text(2), row.text(3), row.optional_text(4), row.text(5)};
  });
}

Result<std::vector<SyncCard>> local_dirty_cards(store::Connection conn, std::string_view user_id) {
  auto st = conn.prepare(kDirtyCards);
  if (!st) return fail(st.error());
  st->bind(1, user_id);
  return st->collect<SyncCard>([](store::Row& row) {
    return SyncCard{row.text(0),  row.text(1),  row.text(2),          row.text(3),
                    row.text(4),  row.text(5),  row.real(6),          row.real(7),
                    row.int32(8), row.int32(9), row.optional_text(10), row.text(11)};
  });
}

Result<std::vector<SyncTombstone>> local_tombstones(store::Connection conn, std::string_view user_id) {
  auto st = conn.prepare(kPendingTombstones);
  if (!st) return fail(st.error());
  st->bind(1, user_id);
  return st->collect<SyncTombstone>(
      [](store::Row& row) { return SyncTombstone{row.text(0), row.text(1), row.text(2)}; });
}

}  // namespace travik::sync
