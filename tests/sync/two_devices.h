// Two devices and a cloud copy in memory, synced the way the application
// syncs: a run pulls what changed since its watermark and applies it through
// the facade, then pushes its dirty decks, cards and deletions and marks them.
#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/facade/travik_database.h"
#include "tests/support/temp_dir.h"

namespace travik::facade::two_devices {

constexpr const char* kUser = "u1";

// Canonical stamps after any the real clock writes, so a stamp the store
// writes by itself (a deletion's trigger) is told apart and re-dated. Each
// tick is 5 ms; a device whose clock is off reads the same tick shifted by
// its offset (at most an hour either way).
class LogicalClock {
 public:
  std::string next(int64_t offset_ms = 0) {
    ++ticks_;
    return now(offset_ms);
  }

  std::string now(int64_t offset_ms = 0) const {
    const int64_t ms = 3600000 + ticks_ * 5 + offset_ms;
    return fmt::format("2030-01-01T{:02}:{:02}:{:02}.{:03}Z", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
  }

 private:
  int64_t ticks_ = 0;
};

// ---- the cloud copy ----------------------------------------------------------

// Content order that settles two versions stamped at the same instant; the
// core applies the same order.
inline auto tie_key(const FfiSyncDeck& deck) {
  return std::tuple(deck.name, deck.description, deck.parent_id, deck.user_id);
}

inline auto tie_key(const FfiSyncCard& card) {
  const FfiSyncSchedule s = card.schedule.value_or(FfiSyncSchedule{});
  return std::tuple(card.deck_id, card.front_content, card.back_content, card.card_type, card.card_state,
                    card.stability, card.difficulty, card.interval, card.lapses, card.due_date, s.due_timestamp,
                    s.last_review, s.learning_step, s.repetitions, s.ease_factor, s.suspended, s.buried);
}

template <class Row>
inline bool beats(const Row& incoming, const Row& stored) {
  if (incoming.updated_at != stored.updated_at) return incoming.updated_at > stored.updated_at;
  return tie_key(incoming) > tie_key(stored);
}

// Keeps, per entity, the latest version and the latest deletion, each by
// last write wins (a version as late as a deletion survives it), and a
// sequence number per change for the devices' watermarks. All stamps here
// are canonical, so text order is time order.
class Cloud {
 public:
  struct Changes {
    std::vector<FfiSyncDeck> decks;
    std::vector<FfiSyncCard> cards;
    std::vector<FfiSyncTombstone> tombstones;
  };

  uint64_t head() const { return seq_; }

  // Return the ids of the rows refused: an older version, or a version
  // older than a deletion held here. A version already held is no refusal.
  std::vector<std::string> push(const std::vector<FfiSyncDeck>& decks) {
    std::vector<std::string> refused;
    for (const auto& deck : decks)
      if (!put(decks_, "deck", deck)) refused.push_back(deck.id);
    return refused;
  }
  std::vector<std::string> push(const std::vector<FfiSyncCard>& cards) {
    std::vector<std::string> refused;
    for (const auto& card : cards)
      if (!put(cards_, "card", card)) refused.push_back(card.id);
    return refused;
  }
  void push(const std::vector<FfiSyncTombstone>& tombstones) {
    for (const auto& tombstone : tombstones) {
      auto& stored = deletions_[{tombstone.entity_type, tombstone.entity_id}];
      if (stored.seq != 0 && stored.row.deleted_at >= tombstone.deleted_at) continue;
      stored = {tombstone, ++seq_};
      if (tombstone.entity_type == "deck") erase_older(decks_, tombstone);
      if (tombstone.entity_type == "card") erase_older(cards_, tombstone);
    }
  }

  Changes since(uint64_t watermark) const {
    Changes changes;
    for (const auto& [id, entry] : decks_)
      if (entry.seq > watermark) changes.decks.push_back(entry.row);
    for (const auto& [id, entry] : cards_)
      if (entry.seq > watermark) changes.cards.push_back(entry.row);
    for (const auto& [key, entry] : deletions_)
      if (entry.seq > watermark) changes.tombstones.push_back(entry.row);
    return changes;
  }

 private:
  template <class Row>
  struct Entry {
    Row row;
    uint64_t seq = 0;
  };

  template <class Row>
  bool put(std::map<std::string, Entry<Row>>& table, const std::string& type, const Row& row) {
    auto deletion = deletions_.find({type, row.id});
    if (deletion != deletions_.end() && deletion->second.row.deleted_at > row.updated_at) return false;
    auto stored = table.find(row.id);
    if (stored != table.end() && !beats(row, stored->second.row)) return stored->second.row == row;
    table[row.id] = {row, ++seq_};
    return true;
  }

  template <class Row>
  static void erase_older(std::map<std::string, Entry<Row>>& table, const FfiSyncTombstone& tombstone) {
    auto stored = table.find(tombstone.entity_id);
    if (stored != table.end() && stored->second.row.updated_at < tombstone.deleted_at) table.erase(stored);
  }

  std::map<std::string, Entry<FfiSyncDeck>> decks_;
  std::map<std::string, Entry<FfiSyncCard>> cards_;
  std::map<std::pair<std::string, std::string>, Entry<FfiSyncTombstone>> deletions_;
  uint64_t seq_ = 0;
};

// ---- one device ----------------------------------------------------------------

class Device {
 public:
  explicit Device(const travik::testing::TempDir& dir, const std::string& name) {
    const std::string path = dir.file(name + ".db");
    std::filesystem::copy_file(empty_store(), path);
    auto opened = TravikDatabase::open(path, dir.file(name + "-media"));
    EXPECT_TRUE(opened.has_value());
    db_ = *opened;
  }

  TravikDatabase& db() { return *db_; }

  void exec(const std::string& sql, const std::vector<std::optional<std::string>>& params = {}) {
    auto done = db_->with_store([&](store::Connection conn) -> FfiResult<void> {
      auto st = conn.prepare(sql);
      if (!st) return ffi_fail(FfiError::from(st.error()));
      for (size_t i = 0; i < params.size(); ++i) st->bind(static_cast<int>(i + 1), params[i]);
      return lift(st->run());
    });
    ASSERT_TRUE(done.has_value()) << done.error().display() << "\n" << sql;
  }

  std::vector<std::string> rows(const std::string& sql) {
    auto rows = db_->with_store([&](store::Connection conn) -> FfiResult<std::vector<std::string>> {
      auto st = conn.prepare(sql);
      if (!st) return ffi_fail(FfiError::from(st.error()));
      return lift(st->collect<std::string>([](store::Row& row) { return row.text(0); }));
    });
    EXPECT_TRUE(rows.has_value()) << sql;
    return rows.value_or(std::vector<std::string>{});
  }

  std::vector<std::string> ids(const std::string& table) {
    return rows(fmt::format("SELECT id FROM {} ORDER BY id", table));
  }

  // Deletes the row at this device's time `at`. The store dates each
  // deletion it records by the real clock, no earlier than just after the
  // version it removed; here the clock reads `at`, so a deletion the delete
  // recorded is dated the later of the two.
  void delete_at(const std::string& table, const std::string& id, const std::string& at) {
    const std::string tombstones =
        "SELECT entity_type || '|' || entity_id || '|' || deleted_at || '|' || pushed FROM sync_tombstones";
    const auto before = rows(tombstones);
    exec(fmt::format("DELETE FROM {} WHERE id = ?1", table), {id});
    for (const auto& row : rows(tombstones)) {
      if (std::find(before.begin(), before.end(), row) != before.end()) continue;
      const size_t type_end = row.find('|');
      const size_t id_end = row.find('|', type_end + 1);
      exec("UPDATE sync_tombstones SET deleted_at = max(deleted_at, ?1) WHERE entity_type = ?2 AND entity_id = ?3",
           {at, row.substr(0, type_end), row.substr(type_end + 1, id_end - type_end - 1)});
    }
  }

  // Where a sync run of this device has got to, between steps.
  int stage = 0;
  uint64_t watermark = 0;
  uint64_t pulled_head = 0;
  bool pull_left_rows_out = false;
  std::vector<std::string> deleted_here;  // every row a pull of this device deleted as orphaned

 private:
  // A store with every migration applied, made once per test program: the
  // devices start from copies of it instead of migrating each time.
  static const std::string& empty_store() {
    static const travik::testing::TempDir dir;
    static const std::string path = [] {
      const std::string file = dir.file("empty.db");
      auto opened = TravikDatabase::open(file, dir.file("media"));
      EXPECT_TRUE(opened.has_value());
      return file;  // closed again here, with its log folded into the file
    }();
    return path;
  }

  std::shared_ptr<TravikDatabase> db_;
};

// ---- sync runs -------------------------------------------------------------------

// Runs sync for devices one stage at a time: pull, push decks, push cards,
// push deletions. `during_push` runs between a stage's listing and its mark.
class SyncDriver {
 public:
  explicit SyncDriver(Cloud& cloud) : cloud_(cloud) {}

  void step(Device& device, const std::function<void(Device&)>& during_push = {}) {
    switch (device.stage) {
      case 0: pull(device); break;
      case 1:
        push(device, &TravikDatabase::sync_local_dirty_decks, &TravikDatabase::sync_mark_decks_pushed, during_push);
        break;
      case 2:
        push(device, &TravikDatabase::sync_local_dirty_cards, &TravikDatabase::sync_mark_cards_pushed, during_push);
        break;
      default: push_tombstones(device, during_push); break;
    }
    device.stage = (device.stage + 1) % 4;
  }

  // Finishes a run under way, or makes a whole one.
  void run(Device& device) {
    do step(device);
    while (device.stage != 0 && !::testing::Test::HasFatalFailure());
  }

  bool quiet(Device& device) const {
    return device.rows("SELECT id FROM decks WHERE updated_at IS NOT last_pushed_at").empty() &&
           device.rows("SELECT id FROM cards WHERE updated_at IS NOT last_pushed_at").empty() &&
           device.rows("SELECT entity_id FROM sync_tombstones WHERE pushed = 0").empty() &&
           device.watermark == cloud_.head();
  }

 private:
  void pull(Device& device) {
    ASSERT_TRUE(device.db().link_local_user(kUser).has_value());
    device.pulled_head = cloud_.head();
    const Cloud::Changes changes = cloud_.since(device.watermark);
    device.pull_left_rows_out = false;
    if (!changes.decks.empty()) {
      auto applied = device.db().sync_apply_remote_decks(changes.decks);
      ASSERT_TRUE(applied.has_value()) << applied.error().display();
      note(device, *applied);
    }
    if (!changes.cards.empty()) {
      auto applied = device.db().sync_apply_remote_cards(changes.cards);
      ASSERT_TRUE(applied.has_value()) << applied.error().display();
      note(device, *applied);
    }
    if (!changes.tombstones.empty()) {
      auto applied = device.db().sync_apply_remote_tombstones(changes.tombstones);
      ASSERT_TRUE(applied.has_value()) << applied.error().display();
    }
  }

  // Rows whose deck has not arrived are offered again: the watermark stays.
  static void note(Device& device, const FfiSyncApplyReport& report) {
    device.pull_left_rows_out |= !report.skipped.empty();
    device.deleted_here.insert(device.deleted_here.end(), report.deleted_here.begin(), report.deleted_here.end());
  }

  // Rows the cloud copy refused are not marked: they stay dirty until the
  // next pull brings their winners.
  template <class List, class Mark>
  void push(Device& device, List list, Mark mark, const std::function<void(Device&)>& during_push) {
    auto dirty = (device.db().*list)(kUser);
    ASSERT_TRUE(dirty.has_value()) << dirty.error().display();
    if (during_push) during_push(device);
    const std::vector<std::string> refused = cloud_.push(*dirty);
    std::erase_if(*dirty, [&](const auto& row) { return std::ranges::find(refused, row.id) != refused.end(); });
    ASSERT_TRUE((device.db().*mark)(*dirty).has_value());
  }

  void push_tombstones(Device& device, const std::function<void(Device&)>& during_push) {
    auto pending = device.db().sync_local_tombstones(kUser);
    ASSERT_TRUE(pending.has_value()) << pending.error().display();
    if (during_push) during_push(device);
    cloud_.push(*pending);
    ASSERT_TRUE(device.db().sync_mark_tombstones_pushed(kUser, *pending).has_value());
    if (!device.pull_left_rows_out) device.watermark = device.pulled_head;
  }

  Cloud& cloud_;
};

// Every synced column, one line per row, for comparing the two devices.
constexpr const char* kDeckRows =
    "SELECT id || '|' || user_id || '|' || name || '|' || COALESCE(description, '') || '|' ||"
    " COALESCE(parent_id, '-') || '|' || updated_at FROM decks ORDER BY id";
constexpr const char* kCardRows =
    "SELECT id || '|' || deck_id || '|' || front_content || '|' || back_content || '|' || card_type || '|' ||"
    " card_state || '|' || stability || '|' || difficulty || '|' || interval || '|' || lapses || '|' ||"
    " COALESCE(due_date, '-') || '|' || COALESCE(due_timestamp, '-') || '|' || COALESCE(last_review, '-') || '|' ||"
    " learning_step || '|' || repetitions || '|' || ease_factor || '|' || suspended || '|' || buried || '|' ||"
    " updated_at FROM cards ORDER BY id";
constexpr const char* kDeckCycles =
    "WITH RECURSIVE up(start, id, depth) AS (SELECT id, parent_id, 1 FROM decks WHERE parent_id IS NOT NULL"
    " UNION ALL SELECT up.start, d.parent_id, up.depth + 1 FROM up JOIN decks d ON d.id = up.id"
    " WHERE d.parent_id IS NOT NULL AND up.depth < 1000)"
    " SELECT DISTINCT start FROM up WHERE id = start";

}  // namespace travik::facade::two_devices
