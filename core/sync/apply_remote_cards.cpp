#include "core/sync/apply_guard.h"
#include "core/sync/apply_remote.h"

namespace travik::sync {

namespace {

// A learning or relearning card is studied by its due moment; one that
// arrives without it is due from the start of its due day (or from now
// when it has no readable day), and a local due moment is kept.
constexpr std::string_view kUpsertCard =
    "INSERT INTO cards (id, deck_id, front_content, back_content, card_type, card_state, stability,"
    " difficulty, interval, lapses, due_date, updated_at, last_pushed_at, due_timestamp)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?12,"
    "  CASE WHEN ?6 IN ('learning', 'relearning')"
    "   THEN COALESCE(strftime('%Y-%m-%dT00:00:00', ?11), strftime('%Y-%m-%dT%H:%M:%S', 'now')) END)"
    " ON CONFLICT(id) DO UPDATE SET"
    " deck_id = excluded.deck_id, front_content = excluded.front_content,"
    " back_content = excluded.back_content, card_type = excluded.card_type,"
    " card_state = excluded.card_state, stability = excluded.stability,"
    " difficulty = excluded.difficulty, interval = excluded.interval, lapses = excluded.lapses,"
    " due_date = excluded.due_date, updated_at = excluded.updated_at,"
    " last_pushed_at = excluded.updated_at,"
    " due_timestamp = COALESCE(cards.due_timestamp, excluded.due_timestamp)"
    " WHERE julianday(excluded.updated_at) > COALESCE(julianday(cards.updated_at), 0.0)";

enum class Outcome { Written, Kept, Skipped };

class CardWriter {
 public:
  static Result<CardWriter> prepare(store::Connection conn) {
    auto guard = ApplyGuard::prepare(conn, Entity::Card);
    if (!guard) return fail(guard.error());
    auto upsert = conn.prepare(kUpsertCard);
    if (!upsert) return fail(upsert.error());
    return CardWriter(conn, std::move(*guard), std::move(*upsert));
  }

  Result<Outcome> write(const SyncCard& card) {
    auto deleted = guard_.deleted_later_here(card.id, card.updated_at);
    if (!deleted) return fail(deleted.error());
    if (*deleted) return Outcome::Kept;
    auto deck = guard_.deck_exists(card.deck_id);
    if (!deck) return fail(deck.error());
    if (!*deck) return Outcome::Skipped;
    upsert_.reset();
    upsert_.bind(1, card.id).bind(2, card.deck_id).bind(3, card.front_content).bind(4, card.back_content);
    upsert_.bind(5, card.card_type).bind(6, card.card_state).bind(7, card.stability).bind(8, card.difficulty);
    upsert_.bind(9, card.interval).bind(10, card.lapses).bind(11, card.due_date).bind(12, card.updated_at);
    if (auto run = upsert_.run(); !run) return fail(run.error());
    if (conn_.changes() == 0) return Outcome::Kept;
    if (auto drop = guard_.drop_older_pending_deletion(card.id, card.updated_at); !drop) return fail(drop.error());
    return Outcome::Written;
  }

 private:
  CardWriter(store::Connection conn, ApplyGuard guard, store::Statement upsert)
      : conn_(conn), guard_(std::move(guard)), upsert_(std::move(upsert)) {}

  store::Connection conn_;
  ApplyGuard guard_;
  store::Statement upsert_;
};

}  // namespace

Result<ApplyReport> apply_remote_cards(store::Connection conn, const std::vector<SyncCard>& cards) {
  auto tx = store::Transaction::begin(conn);
  if (!tx) return fail(tx.error());
  auto writer = CardWriter::prepare(conn);
  if (!writer) return fail(writer.error());
  ApplyReport report;
  for (const auto& card : cards) {
    auto outcome = writer->write(card);
    if (!outcome) return fail(outcome.error());
    if (*outcome == Outcome::Written) ++report.applied;
    if (*outcome == Outcome::Skipped) report.skipped.push_back(card.id);
  }
  if (auto done = tx->commit(); !done) return fail(done.error());
  return report;
}

}  // namespace travik::sync
