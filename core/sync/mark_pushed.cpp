/*
 * Turns a batch of sent records into marks in the local store, running one prepared UPDATE per
 * record inside a single transaction. Decks and cards are first reduced to id and stamp pairs and
 * share one routine; tombstones have their own statement, keyed by account, type, id and deletion
 * time. A record whose stored stamp no longer matches changes no row and is missing from the
 * returned count. The first failing statement ends the call before the commit, with its error in
 * place of a count.
 */
#include "core/sync/mark_pushed.h"

#include <fmt/format.h>

namespace travik::sync {

namespace {

// Refers to strings inside the caller's records instead of copying them, so a stamp must not
// outlive the `sent` list it was built from.
struct SentStamp {
  const std::string& id;
  const std::string& updated_at;
};

// A row listed with a NULL updated_at was sent with the listing's current
// time; it adopts that stamp, so both sides hold the same one.
constexpr std::string_view kMarkPushed =
    "UPDATE {0} SET updated_at = COALESCE(updated_at, ?2), last_pushed_at = COALESCE(updated_at, ?2)"
    " WHERE id = ?1 AND (updated_at = ?2 OR updated_at IS NULL)";

// The deletion time is part of the match: a tombstone sent with one deleted_at and since rewritten
// with a later one keeps its old `pushed` value.
constexpr std::string_view kMarkTombstonePushed =
    "UPDATE sync_tombstones SET pushed = 1"
    " WHERE user_id = ?1 AND entity_type = ?2 AND entity_id = ?3 AND deleted_at = ?4";

// `table` is "decks" or "cards", never caller text.
Result<std::size_t> mark_pushed(store::Connection conn, std::string_view table, const std::vector<SentStamp>& sent) {
  if (sent.empty()) return std::size_t{0};
  auto tx = store::Transaction::begin(conn);
  if (!tx) return fail(tx.error());
  auto st = conn.prepare(fmt::format(kMarkPushed, table));
  if (!st) return fail(st.error());
  std::size_t marked = 0;
  for (const auto& row : sent) {
    // One statement serves the whole batch, so it is reset before the next row's values are bound.
    st->reset();
    st->bind(1, row.id).bind(2, row.updated_at);
    if (auto run = st->run(); !run) return fail(run.error());
    // Adds 0 when the row was edited after it was listed, so the result can be smaller than
    // sent.size() without any error.
    marked += static_cast<std::size_t>(conn.changes());
  }
  if (auto done = tx->commit(); !done) return fail(done.error());
  return marked;
}

}  // namespace

Result<std::size_t> mark_decks_pushed(store::Connection conn, const std::vector<SyncDeck>& sent) {
  std::vector<SentStamp> stamps;
  stamps.reserve(sent.size());
  for (const auto& deck : sent) stamps.push_back({deck.id, deck.updated_at});
  return mark_pushed(conn, "decks", stamps);
}

Result<std::size_t> mark_cards_pushed(store::Connection conn, const std::vector<SyncCard>& sent) {
  std::vector<SentStamp> stamps;
  stamps.reserve(sent.size());
  for (const auto& card : sent) stamps.push_back({card.id, card.updated_at});
  return mark_pushed(conn, "cards", stamps);
}

Result<std::size_t> mark_tombstones_pushed(store::Connection conn, std::string_view user_id,
                                           const std::vector<SyncTombstone>& sent) {
  if (sent.empty()) return std::size_t{0};
  auto tx = store::Transaction::begin(conn);
  if (!tx) return fail(tx.error());
  auto st = conn.prepare(kMarkTombstonePushed);
  if (!st) return fail(st.error());
  std::size_t marked = 0;
  for (const auto& tombstone : sent) {
    st->reset();
    st->bind(1, user_id).bind(2, tombstone.entity_type).bind(3, tombstone.entity_id).bind(4, tombstone.deleted_at);
    if (auto run = st->run(); !run) return fail(run.error());
    marked += static_cast<std::size_t>(conn.changes());
  }
  if (auto done = tx->commit(); !done) return fail(done.error());
  return marked;
}

}  // namespace travik::sync
