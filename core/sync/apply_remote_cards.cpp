/*
 * Writes a batch of pulled cards into the local store inside one transaction. Each card is first
 * weighed against the stored version, or against a local deletion when none is stored, and then
 * its deck is looked up. Only a winner whose deck exists is upserted, after which its stamp, any
 * older pending deletion and its note's deck are settled. The first error ends the batch, and the
 * report is returned only after the commit.
 */
#include "core/sync/applied_deletions.h"
#include "core/sync/apply_guard.h"
#include "core/sync/apply_outcome.h"
#include "core/sync/apply_remote.h"
#include "core/sync/sync_rows.h"
#include "core/sync/version_order.h"

namespace travik::sync {

namespace {

// A learning or relearning card is studied by its due moment; one that
// arrives without it is due from the start of its due day (or from now
// when it has no readable day).
constexpr std::string_view kUpsertCard =
    "INSERT INTO cards (id, deck_id, front_content, back_content, card_type, card_state, stability,"
    " difficulty, interval, lapses, due_date, updated_at, last_pushed_at, due_timestamp, last_review,"
    " learning_step, repetitions, ease_factor, suspended, buried)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?12,"
    "  CASE WHEN ?13 IS NULL AND ?6 IN ('learning', 'relearning')"
    "   THEN COALESCE(strftime('%Y-%m-%dT00:00:00', ?11), strftime('%Y-%m-%dT%H:%M:%S', 'now')) ELSE ?13 END,"
    "  ?14, ?15, ?16, ?17, ?18, ?19)"
    " ON CONFLICT(id) DO UPDATE SET"
    " deck_id = excluded.deck_id, front_content = excluded.front_content,"
    " back_content = excluded.back_content, card_type = excluded.card_type,"
    " card_state = excluded.card_state, stability = excluded.stability,"
    " difficulty = excluded.difficulty, interval = excluded.interval, lapses = excluded.lapses,"
    " due_date = excluded.due_date, updated_at = excluded.updated_at,"
    " last_pushed_at = excluded.updated_at, due_timestamp = excluded.due_timestamp,"
    " last_review = excluded.last_review, learning_step = excluded.learning_step,"
    " repetitions = excluded.repetitions, ease_factor = excluded.ease_factor,"
    " suspended = excluded.suspended, buried = excluded.buried";

// A note lives in one deck and its cards go when that deck goes; it follows
// a moved card only once every card of the note is in the new deck.
constexpr std::string_view kFollowNote =
    "UPDATE notes SET deck_id = ?2 WHERE id = ?1 AND deck_id IS NOT ?2"
    " AND NOT EXISTS (SELECT 1 FROM cards WHERE note_id = ?1 AND deck_id IS NOT ?2)";

// Holds the statements reused for the whole batch. It opens no transaction, so apply_remote_cards
// begins one before preparing it.
class CardWriter {
 public:
  static Result<CardWriter> prepare(store::Connection conn, std::string_view now) {
    auto guard = ApplyGuard::prepare(conn, Entity::Card);
    if (!guard) return fail(guard.error());
    auto upsert = conn.prepare(kUpsertCard);
    if (!upsert) return fail(upsert.error());
    return CardWriter(conn, std::move(*guard), std::move(*upsert), now);
  }

  // Decides and writes one card. The stored version is read afresh on each call, so a card that
  // appears twice in a batch is weighed the second time against what the first one left.
  Result<Outcome> write(const SyncCard& card) {
    auto stored = stored_card(conn_, card.id, card.updated_at);
    if (!stored) return fail(stored.error());
    // With a row stored, the two versions are compared; without one, only a later deletion on this
    // device can stop the card.
    auto wins = stored->has_value() ? Result<bool>(beats(card, **stored)) : not_deleted_later(card);
    if (!wins) return fail(wins.error());
    // A card held back by a later local deletion has no stored row, so it is reported as Lost,
    // never as Same.
    if (!*wins) return stored->has_value() && same_version(card, **stored) ? Outcome::Same : Outcome::Lost;
    auto deck = guard_.deck_exists(card.deck_id);
    if (!deck) return fail(deck.error());
    if (!*deck) return without_deck(card);
    // The upsert overwrites the schedule columns of an existing row, so a card without a schedule
    // has to carry the stored one back in or the local progress would be reset. A new card without
    // one gets the defaults of SyncSchedule.
    const SyncSchedule schedule =
        card.schedule.value_or(stored->has_value() ? (*stored)->row.schedule.value_or(SyncSchedule{}) : SyncSchedule{});
    if (auto run = upsert(card, schedule); !run) return fail(run.error());
    // Must follow the upsert, whose write may have made the edit trigger put the current time in
    // place of the pulled stamp.
    if (auto kept = guard_.keep_pulled_stamp(card.id, card.updated_at); !kept) return fail(kept.error());
    if (auto drop = guard_.drop_older_pending_deletion(card.id, card.updated_at); !drop) return fail(drop.error());
    // The upsert does not touch note_id, so the value read before it still holds. A card that was
    // not stored has no note to move.
    if (stored->has_value() && (*stored)->note_id && (*stored)->row.deck_id != card.deck_id) {
      if (auto moved = follow_note(*(*stored)->note_id, card.deck_id); !moved) return fail(moved.error());
    }
    return Outcome::Written;
  }

 private:
  CardWriter(store::Connection conn, ApplyGuard guard, store::Statement upsert, std::string_view now)
      : conn_(conn), guard_(std::move(guard)), upsert_(std::move(upsert)), now_(now) {}

  // The content ranking is handed over along with the instants, so that incoming_wins can also
  // settle versions of the same instant.
  static bool beats(const SyncCard& card, const StoredVersion<SyncCard>& stored) {
    return incoming_wins(stored.incoming_instant, stored.instant, content_outranks(card, stored.row));
  }

  // Neither outranks the other: the stored version is the pulled one.
  // A card without its schedule keeps the stored one, so it is weighed with it.
  static bool same_version(const SyncCard& card, const StoredVersion<SyncCard>& stored) {
    SyncCard incoming = card;
    if (!incoming.schedule) incoming.schedule = stored.row.schedule;
    // Both directions are needed: one alone being false could still mean that the other side ranks
    // higher.
    return stored.incoming_instant == stored.instant && !content_outranks(stored.row, incoming) &&
           !content_outranks(incoming, stored.row);
  }

  // Turns the guard's answer round, so that true means the card wins, as it does for beats.
  Result<bool> not_deleted_later(const SyncCard& card) {
    auto deleted = guard_.deleted_later_here(card.id, card.updated_at);
    if (!deleted) return fail(deleted.error());
    return !*deleted;
  }

  // The card's deck is not stored here: deleted here, the card goes too;
  // not seen yet, the card waits for it.
  Result<Outcome> without_deck(const SyncCard& card) {
    // Tells a deck deleted here from one this device has never seen. For the latter nothing is
    // written, not even a deletion record.
    auto deleted = deck_deleted_here(conn_, card.deck_id);
    if (!deleted) return fail(deleted.error());
    if (!*deleted) return Outcome::Skipped;
    auto owner = deletion_owner(conn_, card.deck_id);
    if (!owner) return fail(owner.error());
    // Filed under the owner of the deck's deletion, because the deck row that would name its user
    // is gone. The record is dated just after the pulled version, so it beats that version but not
    // a later edit.
    if (auto done = delete_here_after(conn_, "card", card.id, *owner, card.updated_at, now_); !done)
      return fail(done.error());
    return Outcome::DeletedHere;
  }

  // The numbers follow the placeholders of kUpsertCard and must change together with them. The
  // stamp bound as ?12 fills both updated_at and last_pushed_at, which marks the row as having
  // nothing to push.
  Status upsert(const SyncCard& card, const SyncSchedule& schedule) {
    // The statement has already run for the previous card, and SQLite refuses new bindings until
    // it is reset.
    upsert_.reset();
    upsert_.bind(1, card.id).bind(2, card.deck_id).bind(3, card.front_content).bind(4, card.back_content);
    upsert_.bind(5, card.card_type).bind(6, card.card_state).bind(7, card.stability).bind(8, card.difficulty);
    upsert_.bind(9, card.interval).bind(10, card.lapses).bind(11, card.due_date).bind(12, card.updated_at);
    upsert_.bind(13, schedule.due_timestamp).bind(14, schedule.last_review).bind(15, schedule.learning_step);
    upsert_.bind(16, schedule.repetitions).bind(17, schedule.ease_factor).bind(18, schedule.suspended);
    upsert_.bind(19, schedule.buried);
    return upsert_.run();
  }

  // Has to run after the upsert, because the query looks at the decks the note's cards are in now.
  // If a note has two cards and both move from deck A to deck B, the first move leaves the note in
  // A and the second takes it to B.
  Status follow_note(const std::string& note_id, const std::string& deck_id) {
    auto st = conn_.prepare_cached(kFollowNote);
    if (!st) return fail(st.error());
    st->bind(1, note_id).bind(2, deck_id);
    return st->run();
  }

  store::Connection conn_;
  ApplyGuard guard_;
  store::Statement upsert_;
  // Kept as a copy, so the writer does not depend on the caller's text staying alive.
  std::string now_;  // canonical UTC: when this batch is applied
};

}  // namespace

// Cards are taken in the order given. An empty batch commits nothing and returns an empty report.
Result<ApplyReport> apply_remote_cards(store::Connection conn, const std::vector<SyncCard>& cards,
                                       std::string_view now) {
  auto tx = store::Transaction::begin(conn);
  if (!tx) return fail(tx.error());
  auto writer = CardWriter::prepare(conn, now);
  if (!writer) return fail(writer.error());
  ApplyReport report;
  for (const auto& card : cards) {
    auto outcome = writer->write(card);
    // Returning before the commit gives up the cards already written in this call as well.
    if (!outcome) return fail(outcome.error());
    count_outcome(report, card.id, *outcome);
  }
  // A failed commit returns the error instead of the report, so no caller sees counts for rows
  // that were not kept.
  if (auto done = tx->commit(); !done) return fail(done.error());
  return report;
}

}  // namespace travik::sync
