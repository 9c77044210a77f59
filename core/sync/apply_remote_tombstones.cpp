#include <map>
#include <string>
#include <utility>

#include "core/sync/applied_deletions.h"
#include "core/sync/apply_remote.h"

namespace travik::sync {

namespace {

using EntityKey = std::pair<std::string, std::string>;  // entity type, entity id

// A local row as new as the deletion, or newer, survives.
constexpr std::string_view kDeleteDeck =
    "DELETE FROM decks WHERE id = ?1 AND COALESCE(julianday(updated_at), 0.0) < julianday(?2)";
constexpr std::string_view kDeckOlderThanDeletion =
    "SELECT COUNT(*) FROM decks WHERE id = ?1 AND COALESCE(julianday(updated_at), 0.0) < julianday(?2)";
constexpr std::string_view kDeleteCard =
    "DELETE FROM cards WHERE id = ?1 AND COALESCE(julianday(updated_at), 0.0) < julianday(?2)";

// A deletion this call caused is the pulled one: it is marked pushed and
// keeps the pulled deletion time, not the moment it was applied here.
constexpr std::string_view kSettleRecorded =
    "UPDATE sync_tombstones SET pushed = 1, deleted_at = ?3"
    " WHERE entity_type = ?1 AND entity_id = ?2 AND pushed = 0";

// A row that went with its deck is settled by a pulled deletion of its own
// when that one is later than the version that went: the cloud copy
// already holds a deletion that wins over it.
constexpr std::string_view kSettleCovered =
    "UPDATE sync_tombstones SET pushed = 1, deleted_at = ?3"
    " WHERE entity_type = ?1 AND entity_id = ?2 AND julianday(?3) > COALESCE(julianday(?4), 0.0)";

// A pending local deletion of the same entity is settled by the pulled one
// unless it is later: a later deletion still has to reach the cloud copy.
constexpr std::string_view kSettleOlderPending =
    "UPDATE sync_tombstones SET pushed = 1"
    " WHERE entity_type = ?1 AND entity_id = ?2 AND pushed = 0"
    " AND COALESCE(julianday(deleted_at), 0.0) <= COALESCE(julianday(?3), 0.0)";

class TombstoneApplier {
 public:
  TombstoneApplier(store::Connection conn, const std::vector<SyncTombstone>& batch, std::string_view now)
      : conn_(conn), now_(now) {
    for (const auto& tombstone : batch) in_batch_[{tombstone.entity_type, tombstone.entity_id}] = tombstone.deleted_at;
  }

  // The number of rows the deletion removed directly.
  Result<std::size_t> apply(const SyncTombstone& tombstone) {
    const bool deck = tombstone.entity_type == "deck";
    if (!deck && tombstone.entity_type != "card") return std::size_t{0};
    std::vector<RemovedVersion> below;
    if (deck) {
      auto read = versions_below(conn_, tombstone.entity_id);
      if (!read) return fail(read.error());
      below = std::move(*read);
      if (auto kept = keep_notes_if_deleted(tombstone); !kept) return fail(kept.error());
    }
    auto remove = conn_.prepare_cached(deck ? kDeleteDeck : kDeleteCard);
    if (!remove) return fail(remove.error());
    remove->bind(1, tombstone.entity_id).bind(2, tombstone.deleted_at);
    if (auto run = remove->run(); !run) return fail(run.error());
    const auto deleted = static_cast<std::size_t>(conn_.changes());
    if (deleted == 0) {
      if (auto settled = run_settle(kSettleOlderPending, tombstone); !settled) return fail(settled.error());
      return deleted;
    }
    if (auto settled = run_settle(kSettleRecorded, tombstone); !settled) return fail(settled.error());
    if (auto settled = settle_below(below); !settled) return fail(settled.error());
    return deleted;
  }

 private:
  // Only a deck the deletion takes moves its notes out of the way.
  Status keep_notes_if_deleted(const SyncTombstone& tombstone) {
    auto older = conn_.prepare_cached(kDeckOlderThanDeletion);
    if (!older) return fail(older.error());
    older->bind(1, tombstone.entity_id).bind(2, tombstone.deleted_at);
    auto doomed = older->scalar_int64();
    if (!doomed) return fail(doomed.error());
    if (*doomed == 0) return {};
    return keep_notes_of_cards_elsewhere(conn_, tombstone.entity_id, now_);
  }

  Status run_settle(std::string_view sql, const SyncTombstone& tombstone) {
    auto st = conn_.prepare_cached(sql);
    if (!st) return fail(st.error());
    st->bind(1, tombstone.entity_type).bind(2, tombstone.entity_id).bind(3, tombstone.deleted_at);
    return st->run();
  }

  // What went with a deck: settled when the batch deletes it as well, at a
  // later instant than its version here; otherwise this device's deletion of
  // that version has to reach the peer, where the row may sit elsewhere.
  Status settle_below(const std::vector<RemovedVersion>& below) {
    std::vector<RemovedVersion> uncovered;
    for (const auto& row : below) {
      auto pulled = in_batch_.find({row.entity_type, row.entity_id});
      if (pulled != in_batch_.end()) {
        auto st = conn_.prepare_cached(kSettleCovered);
        if (!st) return fail(st.error());
        st->bind(1, row.entity_type).bind(2, row.entity_id).bind(3, pulled->second).bind(4, row.updated_at);
        if (auto done = st->run(); !done) return done;
        if (conn_.changes() > 0) continue;
      }
      uncovered.push_back(row);
    }
    return date_after_versions(conn_, uncovered);
  }

  store::Connection conn_;
  std::string now_;                            // canonical UTC: when this batch is applied
  std::map<EntityKey, std::string> in_batch_;  // the batch's deletion time of each entity
};

}  // namespace

Result<std::size_t> apply_remote_tombstones(store::Connection conn, const std::vector<SyncTombstone>& tombstones,
                                            std::string_view now) {
  auto tx = store::Transaction::begin(conn);
  if (!tx) return fail(tx.error());
  TombstoneApplier applier(conn, tombstones, now);
  std::size_t deleted = 0;
  for (const auto& tombstone : tombstones) {
    auto removed = applier.apply(tombstone);
    if (!removed) return fail(removed.error());
    deleted += *removed;
  }
  if (auto done = tx->commit(); !done) return fail(done.error());
  return deleted;
}

}  // namespace travik::sync
