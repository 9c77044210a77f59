#include "core/sync/apply_guard.h"
#include "core/sync/apply_remote.h"
#include "core/sync/parent_order.h"

namespace travik::sync {

namespace {

constexpr std::string_view kUpsertDeck =
    "INSERT INTO decks (id, user_id, name, description, parent_id, updated_at, last_pushed_at)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6)"
    " ON CONFLICT(id) DO UPDATE SET"
    " user_id = excluded.user_id, name = excluded.name, description = excluded.description,"
    " parent_id = excluded.parent_id, updated_at = excluded.updated_at,"
    " last_pushed_at = excluded.updated_at"
    " WHERE julianday(excluded.updated_at) > COALESCE(julianday(decks.updated_at), 0.0)";

enum class Outcome { Written, Kept, Skipped };

class DeckWriter {
 public:
  static Result<DeckWriter> prepare(store::Connection conn) {
    auto guard = ApplyGuard::prepare(conn, Entity::Deck);
    if (!guard) return fail(guard.error());
    auto upsert = conn.prepare(kUpsertDeck);
    if (!upsert) return fail(upsert.error());
    return DeckWriter(conn, std::move(*guard), std::move(*upsert));
  }

  Result<Outcome> write(const SyncDeck& deck) {
    auto deleted = guard_.deleted_later_here(deck.id, deck.updated_at);
    if (!deleted) return fail(deleted.error());
    if (*deleted) return Outcome::Kept;
    if (deck.parent_id) {
      auto parent = guard_.deck_exists(*deck.parent_id);
      if (!parent) return fail(parent.error());
      if (!*parent) return Outcome::Skipped;
    }
    upsert_.reset();
    upsert_.bind(1, deck.id).bind(2, deck.user_id).bind(3, deck.name).bind(4, deck.description);
    upsert_.bind(5, deck.parent_id).bind(6, deck.updated_at);
    if (auto run = upsert_.run(); !run) return fail(run.error());
    if (conn_.changes() == 0) return Outcome::Kept;
    if (auto drop = guard_.drop_older_pending_deletion(deck.id, deck.updated_at); !drop) return fail(drop.error());
    return Outcome::Written;
  }

 private:
  DeckWriter(store::Connection conn, ApplyGuard guard, store::Statement upsert)
      : conn_(conn), guard_(std::move(guard)), upsert_(std::move(upsert)) {}

  store::Connection conn_;
  ApplyGuard guard_;
  store::Statement upsert_;
};

}  // namespace

Result<ApplyReport> apply_remote_decks(store::Connection conn, const std::vector<SyncDeck>& decks) {
  auto tx = store::Transaction::begin(conn);
  if (!tx) return fail(tx.error());
  auto writer = DeckWriter::prepare(conn);
  if (!writer) return fail(writer.error());
  ApplyReport report;
  for (const auto& deck : parents_first(decks)) {
    auto outcome = writer->write(deck);
    if (!outcome) return fail(outcome.error());
    if (*outcome == Outcome::Written) ++report.applied;
    if (*outcome == Outcome::Skipped) report.skipped.push_back(deck.id);
  }
  if (auto done = tx->commit(); !done) return fail(done.error());
  return report;
}

}  // namespace travik::sync
