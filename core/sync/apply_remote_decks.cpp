/*
 * Writes a batch of pulled decks into the local decks table within one transaction. Each deck is
 * first weighed against the stored row, or against a recorded deletion when there is no row. A
 * winner is then upserted, unless its parent is absent, in which case it is deleted here or
 * skipped. Parents go before their children, so a child can find a parent that came in the same
 * batch. Parent loops are broken after the last write, and any error returns before the commit.
 */
#include "core/sync/applied_deletions.h"
#include "core/sync/apply_guard.h"
#include "core/sync/apply_outcome.h"
#include "core/sync/apply_remote.h"
#include "core/sync/deck_cycles.h"
#include "core/sync/parent_order.h"
#include "core/sync/sync_rows.h"
#include "core/sync/version_order.h"

namespace travik::sync {

namespace {

// ?6 fills both updated_at and last_pushed_at, on insert and on update alike. Equal stamps keep
// the row out of the dirty list, so a pulled deck is not pushed straight back.
constexpr std::string_view kUpsertDeck =
    "INSERT INTO decks (id, user_id, name, description, parent_id, updated_at, last_pushed_at)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6)"
    " ON CONFLICT(id) DO UPDATE SET"
    " user_id = excluded.user_id, name = excluded.name, description = excluded.description,"
    " parent_id = excluded.parent_id, updated_at = excluded.updated_at,"
    " last_pushed_at = excluded.updated_at";

class DeckWriter {
 public:
  static Result<DeckWriter> prepare(store::Connection conn, std::string_view now) {
    auto guard = ApplyGuard::prepare(conn, Entity::Deck);
    if (!guard) return fail(guard.error());
    auto upsert = conn.prepare(kUpsertDeck);
    if (!upsert) return fail(upsert.error());
    return DeckWriter(conn, std::move(*guard), std::move(*upsert), now);
  }

  Result<Outcome> write(const SyncDeck& deck) {
    auto wins = beats_what_is_here(deck);
    if (!wins) return fail(wins.error());
    if (*wins == Weighed::Same) return Outcome::Same;
    if (*wins == Weighed::Lost) return Outcome::Lost;
    // Checked only after the deck has won: a losing version with an absent parent must not reach
    // without_parent, which can delete the deck.
    if (deck.parent_id) {
      auto parent = guard_.deck_exists(*deck.parent_id);
      if (!parent) return fail(parent.error());
      if (!*parent) return without_parent(deck);
    }
    // One prepared statement serves the whole batch, so it is reset before the next deck's values
    // are bound.
    upsert_.reset();
    upsert_.bind(1, deck.id).bind(2, deck.user_id).bind(3, deck.name).bind(4, deck.description);
    upsert_.bind(5, deck.parent_id).bind(6, deck.updated_at);
    if (auto run = upsert_.run(); !run) return fail(run.error());
    if (auto kept = guard_.keep_pulled_stamp(deck.id, deck.updated_at); !kept) return fail(kept.error());
    if (auto drop = guard_.drop_older_pending_deletion(deck.id, deck.updated_at); !drop) return fail(drop.error());
    return Outcome::Written;
  }

 private:
  DeckWriter(store::Connection conn, ApplyGuard guard, store::Statement upsert, std::string_view now)
      : conn_(conn), guard_(std::move(guard)), upsert_(std::move(upsert)), now_(now) {}

  enum class Weighed { Wins, Same, Lost };

  Result<Weighed> beats_what_is_here(const SyncDeck& deck) {
    auto stored = stored_deck(conn_, deck.id, deck.updated_at);
    if (!stored) return fail(stored.error());
    if (*stored) {
      const auto& here = **stored;
      if (incoming_wins(here.incoming_instant, here.instant, content_outranks(deck, here.row))) return Weighed::Wins;
      // Reached when the incoming version did not win. At equal instants, if neither content
      // outranks the other, the versions count as Same; if the stored content outranks the
      // incoming one, the deck is Lost.
      const bool same = here.incoming_instant == here.instant && !content_outranks(here.row, deck);
      return same ? Weighed::Same : Weighed::Lost;
    }
    // With no stored row, only a later deletion recorded here can beat the incoming deck.
    auto deleted = guard_.deleted_later_here(deck.id, deck.updated_at);
    if (!deleted) return fail(deleted.error());
    return *deleted ? Weighed::Lost : Weighed::Wins;
  }

  // The parent is not stored here: deleted here, the deck goes too, with
  // what it holds here; not seen yet, the deck waits for it.
  Result<Outcome> without_parent(const SyncDeck& deck) {
    auto deleted = deck_deleted_here(conn_, *deck.parent_id);
    if (!deleted) return fail(deleted.error());
    if (!*deleted) return Outcome::Skipped;
    if (auto done = delete_here_after(conn_, "deck", deck.id, deck.user_id, deck.updated_at, now_); !done)
      return fail(done.error());
    return Outcome::DeletedHere;
  }

  store::Connection conn_;
  ApplyGuard guard_;
  store::Statement upsert_;
  std::string now_;  // canonical UTC: when this batch is applied
};

}  // namespace

Result<ApplyReport> apply_remote_decks(store::Connection conn, const std::vector<SyncDeck>& decks,
                                       std::string_view now) {
  auto tx = store::Transaction::begin(conn);
  if (!tx) return fail(tx.error());
  auto writer = DeckWriter::prepare(conn, now);
  if (!writer) return fail(writer.error());
  ApplyReport report;
  for (const auto& deck : parents_first(decks)) {
    auto outcome = writer->write(deck);
    if (!outcome) return fail(outcome.error());
    count_outcome(report, deck.id, *outcome);
  }
  // Runs once over the finished batch, because a loop can pass through several decks, and inside
  // the transaction, so the writes and the repair are committed together.
  if (report.applied > 0) {
    if (auto broken = break_parent_cycles(conn); !broken) return fail(broken.error());
  }
  if (auto done = tx->commit(); !done) return fail(done.error());
  return report;
}

}  // namespace travik::sync
