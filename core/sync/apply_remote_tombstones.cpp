#include <map>
#include <set>
#include <string>
#include <utility>

#include "core/sync/apply_remote.h"

namespace travik::sync {

namespace {

using EntityKey = std::pair<std::string, std::string>;  // entity type, entity id

constexpr std::string_view kPending = "SELECT entity_type, entity_id FROM sync_tombstones WHERE pushed = 0";

// A local row as new as the deletion, or newer, survives.
constexpr std::string_view kDeleteDeck =
    "DELETE FROM decks WHERE id = ?1 AND COALESCE(julianday(updated_at), 0.0) < julianday(?2)";
constexpr std::string_view kDeleteCard =
    "DELETE FROM cards WHERE id = ?1 AND COALESCE(julianday(updated_at), 0.0) < julianday(?2)";

// A deletion this call caused is the pulled one: it is marked pushed and
// keeps the pulled deletion time, not the moment it was applied here.
constexpr std::string_view kSettleRecorded =
    "UPDATE sync_tombstones SET pushed = 1, deleted_at = ?3"
    " WHERE entity_type = ?1 AND entity_id = ?2 AND pushed = 0";

// A row that went only because its deck did records no deletion of its
// own: the peer's copy may have left that deck meanwhile, and a record here
// would be sent back or would keep that copy out.
constexpr std::string_view kForgetCascaded =
    "DELETE FROM sync_tombstones WHERE entity_type = ?1 AND entity_id = ?2 AND pushed = 0";

// Except a card edited here and not pushed yet: that version, which the
// peer never saw, went with the deck, so the peer's older copy has to go
// too. Its deletion stays pending, dated at the version that went.
constexpr std::string_view kDirtyCardsBelow =
    "WITH RECURSIVE subtree(id) AS (SELECT ?1 UNION SELECT d.id FROM decks d JOIN subtree s ON d.parent_id = s.id)"
    " SELECT c.id, c.updated_at FROM cards c"
    " WHERE c.deck_id IN (SELECT id FROM subtree) AND c.updated_at IS NOT c.last_pushed_at"
    " AND c.updated_at IS NOT NULL";

constexpr std::string_view kDateCascaded =
    "UPDATE sync_tombstones SET deleted_at = ?3 WHERE entity_type = ?1 AND entity_id = ?2 AND pushed = 0";

// A pending local deletion of the same entity is settled by the pulled one
// unless it is later: a later deletion still has to reach the cloud copy.
constexpr std::string_view kSettleOlderPending =
    "UPDATE sync_tombstones SET pushed = 1"
    " WHERE entity_type = ?1 AND entity_id = ?2 AND pushed = 0"
    " AND COALESCE(julianday(deleted_at), 0.0) <= COALESCE(julianday(?3), 0.0)";

Result<std::set<EntityKey>> pending_deletions(store::Connection conn) {
  auto st = conn.prepare(kPending);
  if (!st) return fail(st.error());
  auto rows = st->collect<EntityKey>([](store::Row& row) { return EntityKey{row.text(0), row.text(1)}; });
  if (!rows) return fail(rows.error());
  return std::set<EntityKey>(rows->begin(), rows->end());
}

class TombstoneApplier {
 public:
  static Result<TombstoneApplier> prepare(store::Connection conn) {
    auto before = pending_deletions(conn);
    if (!before) return fail(before.error());
    auto delete_deck = conn.prepare(kDeleteDeck);
    if (!delete_deck) return fail(delete_deck.error());
    auto delete_card = conn.prepare(kDeleteCard);
    if (!delete_card) return fail(delete_card.error());
    auto settle_recorded = conn.prepare(kSettleRecorded);
    if (!settle_recorded) return fail(settle_recorded.error());
    auto settle_older = conn.prepare(kSettleOlderPending);
    if (!settle_older) return fail(settle_older.error());
    auto forget_cascaded = conn.prepare(kForgetCascaded);
    if (!forget_cascaded) return fail(forget_cascaded.error());
    auto date_cascaded = conn.prepare(kDateCascaded);
    if (!date_cascaded) return fail(date_cascaded.error());
    return TombstoneApplier(conn, std::move(*before), std::move(*delete_deck), std::move(*delete_card),
                            std::move(*settle_recorded), std::move(*settle_older), std::move(*forget_cascaded),
                            std::move(*date_cascaded));
  }

  // The number of rows the deletion removed directly.
  Result<std::size_t> apply(const SyncTombstone& tombstone) {
    store::Statement* remove = tombstone.entity_type == "deck"   ? &delete_deck_
                               : tombstone.entity_type == "card" ? &delete_card_
                                                                 : nullptr;
    if (remove == nullptr) return std::size_t{0};
    if (remove == &delete_deck_) {
      auto unpushed = unpushed_cards_below(tombstone.entity_id);
      if (!unpushed) return fail(unpushed.error());
      unpushed_below_ = std::move(*unpushed);
    }
    remove->reset();
    remove->bind(1, tombstone.entity_id).bind(2, tombstone.deleted_at);
    if (auto run = remove->run(); !run) return fail(run.error());
    const auto deleted = static_cast<std::size_t>(conn_.changes());
    auto settled = deleted > 0 ? settle_recorded(tombstone) : settle(settle_older_, tombstone.entity_type,
                                                                     tombstone.entity_id, tombstone.deleted_at);
    if (!settled) return fail(settled.error());
    return deleted;
  }

 private:
  TombstoneApplier(store::Connection conn, std::set<EntityKey> pending_before, store::Statement delete_deck,
                   store::Statement delete_card, store::Statement settle_recorded, store::Statement settle_older,
                   store::Statement forget_cascaded, store::Statement date_cascaded)
      : conn_(conn),
        pending_before_(std::move(pending_before)),
        delete_deck_(std::move(delete_deck)),
        delete_card_(std::move(delete_card)),
        settle_recorded_(std::move(settle_recorded)),
        settle_older_(std::move(settle_older)),
        forget_cascaded_(std::move(forget_cascaded)),
        date_cascaded_(std::move(date_cascaded)) {}

  Status settle(store::Statement& st, std::string_view type, std::string_view id, std::string_view deleted_at) {
    st.reset();
    st.bind(1, type).bind(2, id).bind(3, deleted_at);
    return st.run();
  }

  // The deletion the trigger wrote for the row itself is settled; for a
  // deck, the ones its cascade wrote (sub-decks and all their cards, the
  // cards possibly under "local") are the pending ones new since the call
  // began, and they are dropped.
  Status settle_recorded(const SyncTombstone& tombstone) {
    auto settled = settle(settle_recorded_, tombstone.entity_type, tombstone.entity_id, tombstone.deleted_at);
    if (!settled || tombstone.entity_type != "deck") return settled;
    auto pending = pending_deletions(conn_);
    if (!pending) return fail(pending.error());
    for (const auto& [type, id] : *pending) {
      if (pending_before_.contains({type, id})) continue;
      auto unpushed = type == "card" ? unpushed_below_.find(id) : unpushed_below_.end();
      if (unpushed != unpushed_below_.end()) {
        if (auto done = settle(date_cascaded_, type, id, unpushed->second); !done) return done;
        pending_before_.insert({type, id});
        continue;
      }
      forget_cascaded_.reset();
      forget_cascaded_.bind(1, type).bind(2, id);
      if (auto done = forget_cascaded_.run(); !done) return done;
    }
    return {};
  }

  Result<std::map<std::string, std::string>> unpushed_cards_below(const std::string& deck_id) {
    auto st = conn_.prepare(kDirtyCardsBelow);
    if (!st) return fail(st.error());
    st->bind(1, deck_id);
    auto rows = st->collect<std::pair<std::string, std::string>>(
        [](store::Row& row) { return std::pair{row.text(0), row.text(1)}; });
    if (!rows) return fail(rows.error());
    return std::map<std::string, std::string>(rows->begin(), rows->end());
  }

  store::Connection conn_;
  std::set<EntityKey> pending_before_;
  store::Statement delete_deck_;
  store::Statement delete_card_;
  store::Statement settle_recorded_;
  store::Statement settle_older_;
  store::Statement forget_cascaded_;
  store::Statement date_cascaded_;
  std::map<std::string, std::string> unpushed_below_;  // card id -> its unpushed version's stamp
};

}  // namespace

Result<std::size_t> apply_remote_tombstones(store::Connection conn, const std::vector<SyncTombstone>& tombstones) {
  auto tx = store::Transaction::begin(conn);
  if (!tx) return fail(tx.error());
  auto applier = TombstoneApplier::prepare(conn);
  if (!applier) return fail(applier.error());
  std::size_t deleted = 0;
  for (const auto& tombstone : tombstones) {
    auto removed = applier->apply(tombstone);
    if (!removed) return fail(removed.error());
    deleted += *removed;
  }
  if (auto done = tx->commit(); !done) return fail(done.error());
  return deleted;
}

}  // namespace travik::sync
