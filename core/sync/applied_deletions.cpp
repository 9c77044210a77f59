/*
 * Carries out and records the deletions this device makes while applying pulled rows. For a deck,
 * the versions below it are read and its notes rescued first, then the row is deleted, and last
 * the deletion records are dated from the versions read earlier. The functions open no transaction
 * of their own, so a caller that needs all or nothing must hold one.
 */
#include "core/sync/applied_deletions.h"
#include "core/store/services/deck_deletion_service.h"
#include "core/store/types/calendar.h"

namespace travik::sync {

namespace {

// UNION drops decks already found, so the recursion ends even when parents form a loop. The deck
// itself is left out of the deck rows, but its own cards are listed. The column order is the one
// versions_below reads into RemovedVersion.
constexpr std::string_view kVersionsBelow =
    "WITH RECURSIVE below(id) AS (SELECT ?1 UNION SELECT d.id FROM decks d JOIN below b ON d.parent_id = b.id)"
    " SELECT 'deck', id, updated_at, user_id FROM decks WHERE id IN (SELECT id FROM below) AND id IS NOT ?1"
    " UNION ALL SELECT 'card', c.id, c.updated_at, d.user_id FROM cards c JOIN decks d ON d.id = c.deck_id"
    " WHERE c.deck_id IN (SELECT id FROM below)";

// ?3 is the removed version: 2024-05-01T10:00:00.000Z gives 2024-05-01T10:00:00.001Z. strftime
// returns NULL for a missing or unreadable stamp, and COALESCE then takes the current time.
constexpr std::string_view kJustAfter =
    "COALESCE(strftime('%Y-%m-%dT%H:%M:%fZ', ?3, '+0.001 seconds'), strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))";

// One record per entity under its owner: another one the trigger filed
// under "local" gives way.
const std::string& date_owned_sql() {
  // Only updates: a row that has no deletion record yet does not get one here.
  static const std::string sql =
      std::string("UPDATE OR REPLACE sync_tombstones SET user_id = ?4, pushed = 0, deleted_at = ") +
      std::string(kJustAfter) + " WHERE entity_type = ?1 AND entity_id = ?2";
  return sql;
}

// The conflict covers a record under the same owner only; one under another owner is left for
// date_after_versions to merge.
const std::string& record_sql() {
  static const std::string sql =
      std::string(
          "INSERT INTO sync_tombstones (entity_type, entity_id, deleted_at, user_id, pushed) VALUES (?1, ?2, ") +
      std::string(kJustAfter) +
      ", ?4, 0) ON CONFLICT (user_id, entity_type, entity_id)"
      " DO UPDATE SET deleted_at = excluded.deleted_at, pushed = 0";
  return sql;
}

}  // namespace

Result<std::vector<RemovedVersion>> versions_below(store::Connection conn, std::string_view deck_id) {
  auto st = conn.prepare_cached(kVersionsBelow);
  if (!st) return fail(st.error());
  st->bind(1, deck_id);
  return st->collect<RemovedVersion>([](store::Row& row) {
    return RemovedVersion{row.text(0), row.text(1), row.optional_text(2), row.text(3)};
  });
}

Status date_after_versions(store::Connection conn, const std::vector<RemovedVersion>& removed) {
  auto st = conn.prepare_cached(date_owned_sql());
  if (!st) return fail(st.error());
  for (const auto& row : removed) {
    // The one cached statement serves each row and must be reset before it can be bound again.
    st->reset();
    st->bind(1, row.entity_type).bind(2, row.entity_id).bind(3, row.updated_at).bind(4, row.user_id);
    if (auto done = st->run(); !done) return done;
  }
  return {};
}

Result<bool> deck_deleted_here(store::Connection conn, std::string_view deck_id) {
  auto st = conn.prepare_cached("SELECT 1 FROM sync_tombstones WHERE entity_type = 'deck' AND entity_id = ?1 LIMIT 1");
  if (!st) return fail(st.error());
  st->bind(1, deck_id);
  return st->step();
}

Result<std::string> deletion_owner(store::Connection conn, std::string_view deck_id) {
  auto user = conn.prepare_cached(
      "SELECT COALESCE((SELECT user_id FROM sync_tombstones WHERE entity_type = 'deck' AND entity_id = ?1 LIMIT 1),"
      " 'local')");
  if (!user) return fail(user.error());
  user->bind(1, deck_id);
  auto text = user->scalar_optional_text();
  if (!text) return fail(text.error());
  return text->value_or("local");
}

Status keep_notes_of_cards_elsewhere(store::Connection conn, std::string_view deck_id, std::string_view now) {
  // The outer SELECT yields a row even when the deck is not stored, with NULL as the owner, which
  // ends the function below without an error.
  auto owner = conn.prepare_cached("SELECT (SELECT user_id FROM decks WHERE id = ?1)");
  if (!owner) return fail(owner.error());
  owner->bind(1, deck_id);
  auto user = owner->scalar_optional_text();
  if (!user) return fail(user.error());
  if (!*user) return {};
  return store::DeckDeletionService(conn).keep_notes_of_cards_outside(deck_id, **user, now);
}

Status delete_here_after(store::Connection conn, std::string_view entity_type, std::string_view id,
                         std::string_view user_id, std::string_view version, std::string_view now) {
  std::vector<RemovedVersion> below;
  if (entity_type == "deck") {
    // Must come before the DELETE: afterwards the sub-decks and cards can no longer be queried for
    // their versions.
    auto read = versions_below(conn, id);
    if (!read) return fail(read.error());
    below = std::move(*read);
  }
  if (entity_type == "deck") {
    if (auto kept = keep_notes_of_cards_elsewhere(conn, id, now); !kept) return kept;
  }
  auto remove = conn.prepare_cached(entity_type == "deck" ? "DELETE FROM decks WHERE id = ?1"
                                                          : "DELETE FROM cards WHERE id = ?1");
  if (!remove) return fail(remove.error());
  remove->bind(1, id);
  // Deleting a row that is not stored changes nothing, and the record is still written below. A
  // pulled card that was never stored here relies on that.
  if (auto done = remove->run(); !done) return done;
  auto record = conn.prepare_cached(record_sql());
  if (!record) return fail(record.error());
  record->bind(1, entity_type).bind(2, id).bind(3, version).bind(4, user_id);
  if (auto done = record->run(); !done) return done;
  // The row itself joins the list so that a record of it under another owner is folded into the
  // one under `user_id`.
  below.push_back(
      RemovedVersion{std::string(entity_type), std::string(id), std::string(version), std::string(user_id)});
  return date_after_versions(conn, below);
}

}  // namespace travik::sync
