/*
 * Answers whether a pulled deck or card may be written and tidies up after the write. The two
 * existence checks and the deletion check come before the row is written; restoring the stamp and
 * dropping the older deletion come after it. The prepared statements are shared by all rows of a
 * batch, so each use has to leave its statement reset.
 */
#include "core/sync/apply_guard.h"

#include <fmt/format.h>

namespace travik::sync {

namespace {

// These go into the SQL text through fmt, since a table name cannot be bound as a parameter; they
// must stay fixed literals.
struct EntityNames {
  std::string_view table;
  std::string_view type;
};

EntityNames names_of(Entity entity) {
  return entity == Entity::Deck ? EntityNames{"decks", "deck"} : EntityNames{"cards", "card"};
}

// An unreadable stamp counts as the oldest instant on either side.
constexpr std::string_view kLaterDeletion =
    "SELECT 1 FROM sync_tombstones WHERE entity_type = '{}' AND entity_id = ?1"
    " AND COALESCE(julianday(deleted_at), 0.0) > COALESCE(julianday(?2), 0.0) LIMIT 1";

// An equal instant keeps the deletion, and so does an unreadable ?2, because comparing with NULL
// matches nothing. Deletions already pushed are left alone.
constexpr std::string_view kDropDeletion =
    "DELETE FROM sync_tombstones"
    " WHERE entity_type = '{}' AND entity_id = ?1 AND pushed = 0"
    " AND COALESCE(julianday(deleted_at), 0.0) < julianday(?2)";

// A version that wins at the same instant carries the very stamp the row
// already holds, so the store's edit trigger takes the write for a local
// edit and stamps the current time.
constexpr std::string_view kKeepDeckStamp =
    "UPDATE decks SET updated_at = ?2, last_pushed_at = ?2 WHERE id = ?1 AND updated_at IS NOT ?2";
constexpr std::string_view kKeepCardStamp =
    "UPDATE cards SET updated_at = ?2, last_pushed_at = ?2 WHERE id = ?1 AND updated_at IS NOT ?2";

// Resets before looking at the error, so the statement can be bound again on either path.
Result<bool> yields_row(store::Statement& st) {
  auto more = st.step();
  st.reset();
  if (!more) return fail(more.error());
  return *more;
}

}  // namespace

// Gives a guard only when all four statements were prepared. For cards, row_exists looks in cards
// while deck_exists still looks in decks.
Result<ApplyGuard> ApplyGuard::prepare(store::Connection conn, Entity entity) {
  const EntityNames names = names_of(entity);
  auto row_exists = conn.prepare(fmt::format("SELECT 1 FROM {} WHERE id = ?1", names.table));
  if (!row_exists) return fail(row_exists.error());
  auto later_deletion = conn.prepare(fmt::format(kLaterDeletion, names.type));
  if (!later_deletion) return fail(later_deletion.error());
  auto deck_exists = conn.prepare("SELECT 1 FROM decks WHERE id = ?1");
  if (!deck_exists) return fail(deck_exists.error());
  auto drop_deletion = conn.prepare(fmt::format(kDropDeletion, names.type));
  if (!drop_deletion) return fail(drop_deletion.error());
  return ApplyGuard(conn, entity, std::move(*row_exists), std::move(*later_deletion), std::move(*deck_exists),
                    std::move(*drop_deletion));
}

// A stored row ends the check at once, whatever deletions are recorded. Otherwise a deletion at
// 10:00:05 beats a version of 10:00:00, while one at exactly 10:00:00 does not.
Result<bool> ApplyGuard::deleted_later_here(std::string_view id, std::string_view updated_at) {
  row_exists_.bind(1, id);
  auto stored = yields_row(row_exists_);
  if (!stored) return fail(stored.error());
  if (*stored) return false;
  later_deletion_.bind(1, id).bind(2, updated_at);
  return yields_row(later_deletion_);
}

Result<bool> ApplyGuard::deck_exists(std::string_view deck_id) {
  deck_exists_.bind(1, deck_id);
  return yields_row(deck_exists_);
}

// Has to follow the write, since it undoes what the edit trigger did to the stamp. When the stamp
// is already right, the IS NOT condition makes this touch no row.
Status ApplyGuard::keep_pulled_stamp(std::string_view id, std::string_view updated_at) {
  auto st = conn_.prepare_cached(entity_ == Entity::Deck ? kKeepDeckStamp : kKeepCardStamp);
  if (!st) return fail(st.error());
  st->bind(1, id).bind(2, updated_at);
  return st->run();
}

// The status is kept aside so that the reset happens after a failed run too.
Status ApplyGuard::drop_older_pending_deletion(std::string_view id, std::string_view updated_at) {
  drop_deletion_.bind(1, id).bind(2, updated_at);
  auto status = drop_deletion_.run();
  drop_deletion_.reset();
  return status;
}

}  // namespace travik::sync
