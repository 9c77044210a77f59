// The application's interface to the local side of cloud sync: relinking
// the signed-out user's rows, listing and marking what is pushed, applying
// what is pulled, and the per-account encryption-migration state.
#include <optional>

#include "core/facade/travik_database.h"
#include "core/sync/apply_remote.h"
#include "core/sync/dirty_rows.h"
#include "core/sync/identity.h"
#include "core/sync/mark_pushed.h"
#include "core/sync/migration_state_repo.h"

namespace travik::facade {

namespace {

// At this boundary an empty text stands for no value. The to_ffi functions write a missing value
// as "", and this turns it back, so a missing parent or date survives the round trip. The price is
// that a text that really was empty also comes back as missing.
std::optional<std::string> none_when_empty(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

// Counts reach the application as their low 32 bits.
uint32_t low_32(std::size_t count) { return static_cast<uint32_t>(count); }

// A deck without a parent gets an empty parent_id, which from_ffi reads back as no parent. The
// fields are matched by position, so a new one must go to the same place in both directions.
FfiSyncDeck to_ffi(const sync::SyncDeck& deck) {
  return FfiSyncDeck{deck.id, deck.user_id, deck.name, deck.description, deck.parent_id.value_or(""), deck.updated_at};
}

sync::SyncDeck from_ffi(const FfiSyncDeck& deck) {
  return sync::SyncDeck{deck.id,        deck.user_id, deck.name, deck.description, none_when_empty(deck.parent_id),
                        deck.updated_at};
}

// Both times may be missing and cross as empty texts; the remaining values are carried over
// unchanged.
FfiSyncSchedule to_ffi(const sync::SyncSchedule& s) {
  return FfiSyncSchedule{s.due_timestamp.value_or(""),
                         s.last_review.value_or(""),
                         s.learning_step,
                         s.repetitions,
                         s.ease_factor,
                         s.suspended,
                         s.buried};
}

sync::SyncSchedule from_ffi(const FfiSyncSchedule& s) {
  return sync::SyncSchedule{none_when_empty(s.due_timestamp),
                            none_when_empty(s.last_review),
                            s.learning_step,
                            s.repetitions,
                            s.ease_factor,
                            s.suspended,
                            s.buried};
}

FfiSyncCard to_ffi(const sync::SyncCard& card) {
  FfiSyncCard converted{card.id,
                        card.deck_id,
                        card.front_content,
                        card.back_content,
                        card.card_type,
                        card.card_state,
                        card.stability,
                        card.difficulty,
                        card.interval,
                        card.lapses,
                        card.due_date.value_or(""),
                        card.updated_at,
                        std::nullopt};
  // A card without a schedule keeps none, so the application can tell it from a card whose
  // schedule holds zeros.
  if (card.schedule) converted.schedule = to_ffi(*card.schedule);
  return converted;
}

// The reverse of to_ffi for cards: an empty due date becomes a missing one, and every other plain
// field is copied as it is.
sync::SyncCard from_ffi(const FfiSyncCard& card) {
  sync::SyncCard converted{card.id,
                           card.deck_id,
                           card.front_content,
                           card.back_content,
                           card.card_type,
                           card.card_state,
                           card.stability,
                           card.difficulty,
                           card.interval,
                           card.lapses,
                           none_when_empty(card.due_date),
                           card.updated_at,
                           std::nullopt};
  // An absent schedule stays absent here too; filling in a default one would hand the store values
  // that nobody sent.
  if (card.schedule) converted.schedule = from_ffi(*card.schedule);
  return converted;
}

FfiSyncTombstone to_ffi(const sync::SyncTombstone& t) { return {t.entity_type, t.entity_id, t.deleted_at}; }
sync::SyncTombstone from_ffi(const FfiSyncTombstone& t) { return {t.entity_type, t.entity_id, t.deleted_at}; }

// The sum is taken once from total() and stored beside its parts, so it is a plain number that
// does not follow later changes to them.
FfiLinkReport to_ffi(const sync::LinkReport& report) {
  return FfiLinkReport{report.decks,      report.note_types, report.reviews,          report.tags,
                       report.user_stats, report.user_items, report.user_preferences, report.total()};
}

// Times that are not set cross as 0 and a missing error as an empty text. The application
// therefore has to read 0 as "not set" and not as the start of 1970.
FfiEncryptionMigrationState to_ffi(const sync::MigrationState& state) {
  return FfiEncryptionMigrationState{state.user_id,
                                     state.status,
                                     state.started_at.value_or(0),
                                     state.encrypted_at.value_or(0),
                                     state.uploaded_at.value_or(0),
                                     state.nulled_at.value_or(0),
                                     state.media_migrated_at.value_or(0),
                                     state.completed_at.value_or(0),
                                     state.error_message.value_or("")};
}

// The store's rows as the application's records.
template <class From>
auto to_ffi_all(const std::vector<From>& rows) {
  // decltype names the type without evaluating the call, so front() is harmless on an empty list.
  // The to_ffi overloads must stay declared above this template: the row types belong to another
  // namespace, so lookup by argument would not find overloads added further down.
  std::vector<decltype(to_ffi(rows.front()))> converted;
  converted.reserve(rows.size());
  for (const auto& row : rows) converted.push_back(to_ffi(row));
  return converted;
}

// The application's records as the store's rows.
template <class From>
auto from_ffi_all(const std::vector<From>& rows) {
  // The result keeps the order and number of the records. As above, a new from_ffi overload has to
  // be declared before this template to be found.
  std::vector<decltype(from_ffi(rows.front()))> converted;
  converted.reserve(rows.size());
  for (const auto& row : rows) converted.push_back(from_ffi(row));
  return converted;
}

// To is named by the caller and fixes the return type, so a row type whose to_ffi gives another
// record fails to compile.
template <class To, class From>
FfiResult<std::vector<To>> lift_all(Result<std::vector<From>>&& rows) {
  if (!rows) return ffi_fail(FfiError::from(rows.error()));
  return to_ffi_all(*rows);
}

// Narrows a successful count to 32 bits without an error: 4294967297 would arrive as 1.
FfiResult<uint32_t> lift_count(Result<std::size_t>&& count) {
  if (!count) return ffi_fail(FfiError::from(count.error()));
  return low_32(*count);
}

// The report is a temporary that nobody reads afterwards, so its other three members are moved out
// and only the applied count is converted.
FfiResult<FfiSyncApplyReport> lift_applied(Result<sync::ApplyReport>&& report) {
  if (!report) return ffi_fail(FfiError::from(report.error()));
  return FfiSyncApplyReport{low_32(report->applied), std::move(report->skipped), std::move(report->deleted_here),
                            std::move(report->lost)};
}

FfiResult<FfiLinkReport> lift_link(Result<sync::LinkReport>&& report) {
  if (!report) return ffi_fail(FfiError::from(report.error()));
  return to_ffi(*report);
}

// Shared by the three relinking calls, so they report an empty account id with the same words.
FfiError cloud_uid_empty() { return FfiError::invalid_input("cloud_uid cannot be empty"); }

}  // namespace

// ---- relinking ----

FfiResult<FfiLinkReport> TravikDatabase::link_local_user(const std::string& cloud_uid) {
  // An empty id would otherwise reach the relinking code as if it named an account. The check
  // comes before with_store, so a refused call does not wait for the mutex; the two methods below
  // do the same.
  if (cloud_uid.empty()) return ffi_fail(cloud_uid_empty());
  return with_store(
      [&](store::Connection conn) { return lift_link(sync::identity::link_local_user(conn, cloud_uid)); });
}

FfiResult<FfiLinkReport> TravikDatabase::unlink_local_user(const std::string& cloud_uid) {
  if (cloud_uid.empty()) return ffi_fail(cloud_uid_empty());
  return with_store(
      [&](store::Connection conn) { return lift_link(sync::identity::unlink_local_user(conn, cloud_uid)); });
}

FfiResult<FfiLinkReport> TravikDatabase::release_deleted_user(const std::string& cloud_uid) {
  if (cloud_uid.empty()) return ffi_fail(cloud_uid_empty());
  return with_store(
      [&](store::Connection conn) { return lift_link(sync::identity::release_deleted_user(conn, cloud_uid)); });
}

// ---- listing and marking ----

FfiResult<std::vector<FfiSyncDeck>> TravikDatabase::sync_local_dirty_decks(const std::string& user_id) {
  // Listing and marking are separate calls, with the mutex free in between, so rows can change
  // while the listed ones are being sent. This call marks nothing as pushed;
  // sync_mark_decks_pushed does that afterwards.
  return with_store(
      [&](store::Connection conn) { return lift_all<FfiSyncDeck>(sync::local_dirty_decks(conn, user_id)); });
}

FfiResult<std::vector<FfiSyncCard>> TravikDatabase::sync_local_dirty_cards(const std::string& user_id) {
  return with_store(
      [&](store::Connection conn) { return lift_all<FfiSyncCard>(sync::local_dirty_cards(conn, user_id)); });
}

FfiResult<std::vector<FfiSyncTombstone>> TravikDatabase::sync_local_tombstones(const std::string& user_id) {
  return with_store(
      [&](store::Connection conn) { return lift_all<FfiSyncTombstone>(sync::local_tombstones(conn, user_id)); });
}

// Takes the full records that were sent and not just their ids, so the marking code receives the
// contents as well, including updated_at.
FfiResult<uint32_t> TravikDatabase::sync_mark_decks_pushed(const std::vector<FfiSyncDeck>& sent) {
  // Nothing sent means nothing to mark, so the answer is 0 without waiting for the mutex.
  if (sent.empty()) return 0u;
  // Converted before with_store, which keeps the copying out of the time the mutex is held.
  auto decks = from_ffi_all(sent);
  return with_store([&](store::Connection conn) { return lift_count(sync::mark_decks_pushed(conn, decks)); });
}

FfiResult<uint32_t> TravikDatabase::sync_mark_cards_pushed(const std::vector<FfiSyncCard>& sent) {
  if (sent.empty()) return 0u;
  auto cards = from_ffi_all(sent);
  return with_store([&](store::Connection conn) { return lift_count(sync::mark_cards_pushed(conn, cards)); });
}

// A tombstone holds an entity type, an id and a deletion time but no user, so the user is passed
// beside the list.
FfiResult<uint32_t> TravikDatabase::sync_mark_tombstones_pushed(const std::string& user_id,
                                                                const std::vector<FfiSyncTombstone>& sent) {
  if (sent.empty()) return 0u;
  auto tombstones = from_ffi_all(sent);
  return with_store(
      [&](store::Connection conn) { return lift_count(sync::mark_tombstones_pushed(conn, user_id, tombstones)); });
}

// ---- applying pulled rows ----

FfiResult<FfiSyncApplyReport> TravikDatabase::sync_apply_remote_decks(const std::vector<FfiSyncDeck>& decks) {
  // Unlike in the marking calls there is no early return: an empty list still goes through the
  // store and comes back as a report.
  auto rows = from_ffi_all(decks);
  return with_store([&](store::Connection conn) {
    // The clock is read once for the whole batch, inside the hold of the mutex, so the rows of one
    // call are applied with the same local time.
    return lift_applied(sync::apply_remote_decks(conn, rows, format_canonical(clock().utc_now())));
  });
}

// Works as for decks, with each card's optional schedule converted along with it.
FfiResult<FfiSyncApplyReport> TravikDatabase::sync_apply_remote_cards(const std::vector<FfiSyncCard>& cards) {
  auto rows = from_ffi_all(cards);
  return with_store([&](store::Connection conn) {
    return lift_applied(sync::apply_remote_cards(conn, rows, format_canonical(clock().utc_now())));
  });
}

// Returns a bare count, so unlike with decks and cards the caller does not learn which entries
// were skipped.
FfiResult<uint32_t> TravikDatabase::sync_apply_remote_tombstones(const std::vector<FfiSyncTombstone>& tombstones) {
  auto rows = from_ffi_all(tombstones);
  return with_store([&](store::Connection conn) {
    return lift_count(sync::apply_remote_tombstones(conn, rows, format_canonical(clock().utc_now())));
  });
}

// ---- encryption migration state ----

FfiResult<void> TravikDatabase::mark_encryption_migration_step(const std::string& user_id, const std::string& step) {
  // The step name is not checked here; if the repository refuses it, lift passes the error on. The
  // time handed over is in Unix seconds.
  return with_store([&](store::Connection conn) {
    return lift(sync::MigrationStateRepo(conn).mark_step(user_id, step, clock().unix_now_seconds()));
  });
}

FfiResult<FfiEncryptionMigrationState> TravikDatabase::load_encryption_migration_state(const std::string& user_id) {
  return with_store([&](store::Connection conn) -> FfiResult<FfiEncryptionMigrationState> {
    // A failed load is reported as an error and not as an empty state, so the application cannot
    // mistake it for a migration that has not begun.
    auto state = sync::MigrationStateRepo(conn).load(user_id);
    if (!state) return ffi_fail(FfiError::from(state.error()));
    return to_ffi(*state);
  });
}

FfiResult<void> TravikDatabase::record_encryption_migration_error(const std::string& user_id,
                                                                  const std::string& message) {
  // Hands over the message without a time, unlike the step and status calls, which pass the
  // clock's current second.
  return with_store(
      [&](store::Connection conn) { return lift(sync::MigrationStateRepo(conn).record_error(user_id, message)); });
}

FfiResult<void> TravikDatabase::update_encryption_migration_status(const std::string& user_id,
                                                                   const std::string& status) {
  // The status text is passed on as given, and the time is read under the mutex, so updates that
  // follow one another take their times in the order they are written.
  return with_store([&](store::Connection conn) {
    return lift(sync::MigrationStateRepo(conn).update_status(user_id, status, clock().unix_now_seconds()));
  });
}

}  // namespace travik::facade
