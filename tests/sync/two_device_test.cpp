// Two devices that sync through a cloud copy the way the application does:
// a run pulls what changed since its watermark and applies it through the
// facade, then pushes its dirty decks, cards and deletions and marks them.
// Runs of the two devices interleave with each other and with edits on both
// sides (renames, moves, schedule changes, deletions, the same card edited
// on both devices at the same instant). Once both have synced until nothing
// is left to send, they hold the same decks and cards.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/facade/travik_database.h"
#include "tests/support/temp_dir.h"

namespace travik::facade {
namespace {

constexpr const char* kUser = "u1";

// Canonical stamps after any the real clock writes, so a stamp the store
// writes by itself (a deletion's trigger) is told apart and re-dated.
class LogicalClock {
 public:
  std::string next() {
    ++ticks_;
    return at(ticks_);
  }

 private:
  static std::string at(int64_t tick) {
    const int64_t ms = tick * 5;
    return fmt::format("2030-01-01T{:02}:{:02}:{:02}.{:03}Z", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                       ms % 1000);
  }
  int64_t ticks_ = 0;
};

// ---- the cloud copy ----------------------------------------------------------

// Content order that settles two versions stamped at the same instant; the
// core applies the same order.
auto tie_key(const FfiSyncDeck& deck) { return std::tuple(deck.name, deck.description, deck.parent_id, deck.user_id); }

auto tie_key(const FfiSyncCard& card) {
  const FfiSyncSchedule s = card.schedule.value_or(FfiSyncSchedule{});
  return std::tuple(card.deck_id, card.front_content, card.back_content, card.card_type, card.card_state,
                    card.stability, card.difficulty, card.interval, card.lapses, card.due_date, s.due_timestamp,
                    s.last_review, s.learning_step, s.repetitions, s.ease_factor, s.suspended, s.buried);
}

template <class Row>
bool beats(const Row& incoming, const Row& stored) {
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

  void push(const std::vector<FfiSyncDeck>& decks) {
    for (const auto& deck : decks) put(decks_, "deck", deck);
  }
  void push(const std::vector<FfiSyncCard>& cards) {
    for (const auto& card : cards) put(cards_, "card", card);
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
  void put(std::map<std::string, Entry<Row>>& table, const std::string& type, const Row& row) {
    auto deletion = deletions_.find({type, row.id});
    if (deletion != deletions_.end() && deletion->second.row.deleted_at > row.updated_at) return;
    auto stored = table.find(row.id);
    if (stored != table.end() && !beats(row, stored->second.row)) return;
    table[row.id] = {row, ++seq_};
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
    auto opened = TravikDatabase::open(dir.file(name + ".db"), dir.file(name + "-media"));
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

  std::vector<std::string> ids(const std::string& table) { return rows(fmt::format("SELECT id FROM {} ORDER BY id", table)); }

  // Where a sync run of this device has got to, between steps.
  int stage = 0;
  uint64_t watermark = 0;
  uint64_t pulled_head = 0;
  bool pull_left_rows_out = false;

 private:
  std::shared_ptr<TravikDatabase> db_;
};

// ---- the simulation ------------------------------------------------------------

class Simulation {
 public:
  Simulation(const travik::testing::TempDir& dir, uint32_t seed) : a_(dir, "a"), b_(dir, "b"), random_(seed) {}

  void run(int steps) {
    for (int i = 0; i < steps && !::testing::Test::HasFatalFailure(); ++i) {
      const double roll = uniform();
      if (roll < 0.55) {
        edit(pick_device());
      } else if (roll < 0.62) {
        same_instant_edit();
      } else {
        sync_step(pick_device());
      }
    }
    if (!::testing::Test::HasFatalFailure()) settle();
  }

  Device& a() { return a_; }
  Device& b() { return b_; }

 private:
  double uniform() { return std::uniform_real_distribution<double>(0, 1)(random_); }
  bool chance(double p) { return uniform() < p; }
  Device& pick_device() { return chance(0.5) ? a_ : b_; }

  std::optional<std::string> pick(const std::vector<std::string>& items) {
    if (items.empty()) return std::nullopt;
    return items[random_() % items.size()];
  }

  // ---- edits ----

  void edit(Device& device) {
    auto deck = pick(device.ids("decks"));
    auto card = pick(device.ids("cards"));
    const int kind = static_cast<int>(random_() % 12);
    if (kind == 0 || !deck) return create_deck(device, chance(0.4) ? deck : std::nullopt);
    if (kind == 1) return rename_deck(device, *deck, clock_.next());
    if (kind == 2) return move_deck(device, *deck, chance(0.7) ? pick(device.ids("decks")) : std::nullopt);
    if (kind == 3 && chance(0.5)) return delete_row(device, "decks", *deck);
    if (kind <= 4 || !card) return create_card(device, *deck);
    if (kind == 5 || kind == 6) return edit_front(device, *card, clock_.next());
    if (kind == 7 || kind == 8) return review(device, *card);
    if (kind == 9) return move_card(device, *card, *deck);
    if (kind == 10) return delete_row(device, "cards", *card);
    edit_front(device, *card, clock_.next());
  }

  // Both devices change the same row at the same instant, differently.
  void same_instant_edit() {
    const std::string at = clock_.next();
    std::set<std::string> cards_b;
    for (const auto& id : b_.ids("cards")) cards_b.insert(id);
    std::vector<std::string> shared;
    for (const auto& id : a_.ids("cards"))
      if (cards_b.contains(id)) shared.push_back(id);
    if (auto card = pick(shared)) {
      edit_front(a_, *card, at, "a");
      edit_front(b_, *card, at, "b");
      return;
    }
    std::set<std::string> decks_b;
    for (const auto& id : b_.ids("decks")) decks_b.insert(id);
    for (const auto& id : a_.ids("decks")) {
      if (!decks_b.contains(id)) continue;
      rename_deck(a_, id, at, "a");
      rename_deck(b_, id, at, "b");
      return;
    }
  }

  void create_deck(Device& device, const std::optional<std::string>& parent) {
    const std::string at = clock_.next();
    device.exec("INSERT INTO decks (id, user_id, name, parent_id, updated_at) VALUES (?1, ?2, ?3, ?4, ?5)",
                {fmt::format("deck{}", ++serial_), kUser, "name " + at, parent, at});
  }

  void rename_deck(Device& device, const std::string& id, const std::string& at, const std::string& by = "") {
    device.exec("UPDATE decks SET name = ?1, updated_at = ?2 WHERE id = ?3", {"name " + at + by, at, id});
  }

  // A move under one of the deck's own descendants is refused, as the
  // application refuses it.
  void move_deck(Device& device, const std::string& id, const std::optional<std::string>& parent) {
    if (parent) {
      auto below = device.rows(fmt::format(
          "WITH RECURSIVE below(id) AS (SELECT '{}' UNION SELECT d.id FROM decks d JOIN below b ON d.parent_id = b.id)"
          " SELECT id FROM below WHERE id = '{}'",
          id, *parent));
      if (!below.empty()) return;
    }
    device.exec("UPDATE decks SET parent_id = ?1, updated_at = ?2 WHERE id = ?3", {parent, clock_.next(), id});
  }

  void create_card(Device& device, const std::string& deck) {
    const std::string at = clock_.next();
    device.exec(
        "INSERT INTO cards (id, deck_id, front_content, back_content, updated_at) VALUES (?1, ?2, ?3, 'back', ?4)",
        {fmt::format("card{}", ++serial_), deck, "front " + at, at});
  }

  void edit_front(Device& device, const std::string& id, const std::string& at, const std::string& by = "") {
    device.exec("UPDATE cards SET front_content = ?1, updated_at = ?2 WHERE id = ?3", {"front " + at + by, at, id});
  }

  // What an answer writes: the schedule, the last review and the step.
  void review(Device& device, const std::string& id) {
    const std::string at = clock_.next();
    const bool learning = chance(0.5);
    device.exec(fmt::format("UPDATE cards SET card_state = '{}', stability = stability + 1.25,"
                            " difficulty = 5.5, interval = interval + 2, repetitions = repetitions + 1,"
                            " learning_step = learning_step + 1, last_review = ?1, due_timestamp = {},"
                            " ease_factor = ease_factor + 0.25, suspended = {}, buried = {}, updated_at = ?1"
                            " WHERE id = ?2",
                            learning ? "learning" : "review", learning ? "?1" : "NULL", chance(0.2) ? 1 : 0,
                            chance(0.2) ? 1 : 0),
                {at, id});
  }

  void move_card(Device& device, const std::string& id, const std::string& deck) {
    device.exec("UPDATE cards SET deck_id = ?1, updated_at = ?2 WHERE id = ?3", {deck, clock_.next(), id});
  }

  void delete_row(Device& device, const std::string& table, const std::string& id) {
    const std::string at = clock_.next();
    device.exec(fmt::format("DELETE FROM {} WHERE id = ?1", table), {id});
    device.exec("UPDATE sync_tombstones SET deleted_at = ?1 WHERE deleted_at < '2030'", {at});
  }

  // ---- sync runs, one stage at a time ----

  void sync_step(Device& device) {
    switch (device.stage) {
      case 0: pull(device); break;
      case 1: push_decks(device); break;
      case 2: push_cards(device); break;
      default: push_tombstones(device); break;
    }
    device.stage = (device.stage + 1) % 4;
  }

  void full_run(Device& device) {
    do sync_step(device);
    while (device.stage != 0 && !::testing::Test::HasFatalFailure());
  }

  void pull(Device& device) {
    ASSERT_TRUE(device.db().link_local_user(kUser).has_value());
    device.pulled_head = cloud_.head();
    const Cloud::Changes changes = cloud_.since(device.watermark);
    device.pull_left_rows_out = false;
    if (!changes.decks.empty()) {
      auto applied = device.db().sync_apply_remote_decks(changes.decks);
      ASSERT_TRUE(applied.has_value()) << applied.error().display();
      device.pull_left_rows_out |= left_out(*applied);
    }
    if (!changes.cards.empty()) {
      auto applied = device.db().sync_apply_remote_cards(changes.cards);
      ASSERT_TRUE(applied.has_value()) << applied.error().display();
      device.pull_left_rows_out |= left_out(*applied);
    }
    if (!changes.tombstones.empty()) {
      auto applied = device.db().sync_apply_remote_tombstones(changes.tombstones);
      ASSERT_TRUE(applied.has_value()) << applied.error().display();
    }
  }

  // Rows whose deck has not arrived are offered again: the watermark stays.
  static bool left_out(const FfiSyncApplyReport& report) { return !report.skipped.empty(); }

  void push_decks(Device& device) {
    auto dirty = device.db().sync_local_dirty_decks(kUser);
    ASSERT_TRUE(dirty.has_value()) << dirty.error().display();
    maybe_edit(device);
    cloud_.push(*dirty);
    ASSERT_TRUE(device.db().sync_mark_decks_pushed(*dirty).has_value());
  }

  void push_cards(Device& device) {
    auto dirty = device.db().sync_local_dirty_cards(kUser);
    ASSERT_TRUE(dirty.has_value()) << dirty.error().display();
    maybe_edit(device);
    cloud_.push(*dirty);
    ASSERT_TRUE(device.db().sync_mark_cards_pushed(*dirty).has_value());
  }

  void push_tombstones(Device& device) {
    auto pending = device.db().sync_local_tombstones(kUser);
    ASSERT_TRUE(pending.has_value()) << pending.error().display();
    maybe_edit(device);
    cloud_.push(*pending);
    ASSERT_TRUE(device.db().sync_mark_tombstones_pushed(kUser, *pending).has_value());
    if (!device.pull_left_rows_out) device.watermark = device.pulled_head;
  }

  // The user keeps editing while a push is under way.
  void maybe_edit(Device& device) {
    if (!settling_ && chance(0.25)) edit(device);
  }

  bool quiet(Device& device) {
    return device.rows("SELECT id FROM decks WHERE updated_at IS NOT last_pushed_at").empty() &&
           device.rows("SELECT id FROM cards WHERE updated_at IS NOT last_pushed_at").empty() &&
           device.rows("SELECT entity_id FROM sync_tombstones WHERE pushed = 0").empty() && device.watermark == cloud_.head();
  }

  // Finish the runs under way, then whole runs on both until nothing moves.
  void settle() {
    settling_ = true;
    if (a_.stage != 0) full_run(a_);
    if (b_.stage != 0) full_run(b_);
    for (int round = 0; round < 12 && !::testing::Test::HasFatalFailure(); ++round) {
      full_run(a_);
      full_run(b_);
      if (quiet(a_) && quiet(b_)) return;
    }
    ADD_FAILURE() << "the two devices never stopped exchanging";
  }

  Device a_;
  Device b_;
  Cloud cloud_;
  std::mt19937 random_;
  LogicalClock clock_;
  int serial_ = 0;
  bool settling_ = false;
};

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

class TwoDeviceSyncTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(TwoDeviceSyncTest, BothDevicesEndWithTheSameDecksAndCards) {
  travik::testing::TempDir dir;
  Simulation sim(dir, GetParam());
  sim.run(300);
  ASSERT_FALSE(::testing::Test::HasFailure());

  EXPECT_EQ(sim.a().rows(kDeckRows), sim.b().rows(kDeckRows));
  EXPECT_EQ(sim.a().rows(kCardRows), sim.b().rows(kCardRows));
  EXPECT_TRUE(sim.a().rows(kDeckCycles).empty());
}

INSTANTIATE_TEST_SUITE_P(Seeds, TwoDeviceSyncTest, ::testing::Range(1u, 61u));

}  // namespace
}  // namespace travik::facade
