// Two stores that sync only with each other through the sync operations,
// with edits on both sides in a seeded random order, edits made while a
// push is under way, and deletions racing edits. At the end both hold the
// same decks and cards, every surviving card holds its latest edit, and no
// card whose deletion came last is back.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/clock/wall_clock.h"
#include "core/store/database.h"
#include "core/sync/apply_remote.h"
#include "core/sync/dirty_rows.h"
#include "core/sync/identity.h"
#include "core/sync/mark_pushed.h"
#include "tests/support/temp_dir.h"

namespace travik::sync {
namespace {

constexpr const char* kUser = "u1";

// Every write happens at a distinct instant after the real clock's stamps
// (the delete triggers date a deletion just after the removed version;
// those dates are moved to the logical instant of the delete right away).
class LogicalClock {
 public:
  // Counts in steps of 7 ms, so the first call gives 00:00:00.007 and the 200th gives
  // 00:00:01.400. The fields are zero padded, so comparing two strings compares their times, which
  // the history maps and the final checks rely on. The day never advances, so the stamps stay
  // valid times for about 12.3 million ticks.
  std::string next() {
    ++ticks_;
    const int64_t ms = ticks_ * 7;
    return fmt::format("2030-01-01T{:02}:{:02}:{:02}.{:03}Z", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
  }

 private:
  int64_t ticks_ = 0;
};

// A card as read back from the device right after a write, which may combine a new stamp with a
// front that device had held for long.
struct CardVersion {
  std::string front;
  std::string deck_id;
};

// Everything that happened, on either device, by logical instant.
struct History {
  // The inner keys are time strings, so the last entry is the latest edit on either device.
  std::map<std::string, std::map<std::string, CardVersion>> card_edits;  // card -> time -> version
  std::map<std::string, std::string> card_deleted;                       // card -> last direct deletion
  // Former decks are kept after a move. A device that has not yet seen the move still has the card
  // in the old deck, and deleting that deck there takes the card with it.
  std::map<std::string, std::set<std::string>> card_decks;               // every deck a card was in
  std::map<std::string, std::map<std::string, std::string>> deck_names;  // deck -> time -> name
  // Only the deck named in the DELETE is entered; the loss of a deck below it is explained by
  // walking deck_parent.
  std::map<std::string, std::string> deck_deleted;                       // deck -> last direct deletion
  // Written once at creation. The simulation never moves a deck to another parent, so the entry
  // stays right.
  std::map<std::string, std::optional<std::string>> deck_parent;
};

class Device {
 public:
  explicit Device(const std::string& path) {
    auto opened = store::Database::open(path, system_clock()->utc_now());
    EXPECT_TRUE(opened.has_value());
    db_.emplace(std::move(*opened));
  }

  store::Connection conn() const { return db_->connection(); }

  // SQLite numbers its parameters from 1, so params[0] goes to ?1. A failed ASSERT leaves only
  // this function and not its callers, which is why run() asks for fatal failures after every
  // step.
  void exec(const std::string& sql, const std::vector<std::optional<std::string>>& params = {}) const {
    auto st = conn().prepare(sql);
    ASSERT_TRUE(st.has_value()) << st.error().display();
    for (size_t i = 0; i < params.size(); ++i) st->bind(static_cast<int>(i + 1), params[i]);
    auto done = st->run();
    ASSERT_TRUE(done.has_value()) << done.error().display() << "\n" << sql;
  }

  // The fixed order makes pick() depend on the seed and the contents, not on the order in which
  // SQLite happens to return rows. The table name is formatted into the text because SQL cannot
  // bind a name.
  std::vector<std::string> ids(const std::string& table) const {
    auto st = conn().prepare(fmt::format("SELECT id FROM {} ORDER BY id", table));
    auto rows = st->collect<std::string>([](store::Row& row) { return row.text(0); });
    EXPECT_TRUE(rows.has_value());
    return rows.value_or(std::vector<std::string>{});
  }

  std::vector<std::string> rows(const std::string& sql) const {
    auto st = conn().prepare(sql);
    auto rows = st->collect<std::string>([](store::Row& row) { return row.text(0); });
    EXPECT_TRUE(rows.has_value()) << sql;
    return rows.value_or(std::vector<std::string>{});
  }

 private:
  std::optional<store::Database> db_;
};

// Both devices share one random generator, one clock and one history. Sharing the clock gives
// edits on the two sides a single total order, without which there would be no latest edit to
// check against.
class Simulation {
 public:
  Simulation(const std::string& dir, uint32_t seed) : a_(dir + "/a.db"), b_(dir + "/b.db"), random_(seed) {}

  // About six steps in ten are local edits; the others run a single stage in a single direction.
  // Stages therefore arrive out of order, for example cards before their decks or deletions before
  // the edits they race. Only settle() at the end brings the stores together, so the final
  // comparison must come after it.
  void run(int steps) {
    for (int i = 0; i < steps; ++i) {
      if (chance(0.6)) {
        local_edit(pick_device());
      } else {
        bool a_sends = chance(0.5);
        exchange(a_sends ? a_ : b_, a_sends ? b_ : a_, static_cast<int>(random_() % 3));
      }
      if (::testing::Test::HasFatalFailure()) return;
    }
    settle();
  }

  Device& a() { return a_; }
  Device& b() { return b_; }
  const History& history() const { return history_; }

 private:
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  Device& pick_device() { return chance(0.5) ? a_ : b_; }

  template <class T>
  std::optional<T> pick(const std::vector<T>& items) {
    if (items.empty()) return std::nullopt;
    return items[random_() % items.size()];
  }

  // The order of the tests matters. Without a deck the only possible step is to create one, and
  // with a deck but no card every kind from 2 to 9 creates a card. The deck and the card are
  // picked independently, so kind 6 may move a card to another deck or write the deck it already
  // has.
  void local_edit(Device& device) {
    const int kind = static_cast<int>(random_() % 10);
    auto deck = pick(device.ids("decks"));
    auto card = pick(device.ids("cards"));
    // In a store without decks the picked deck is empty too, so its first deck has no parent
    // whichever way the chance falls.
    if (kind == 0 || !deck) return create_deck(device, chance(0.4) ? deck : std::nullopt);
    if (kind == 1) return rename_deck(device, *deck);
    if (kind <= 3 || !card) return create_card(device, *deck);
    if (kind == 4) return edit_card(device, *card, "front_content = ?1");
    if (kind == 5)
      return edit_card(device, *card, "card_state = 'review', interval = interval + 1, stability = stability + 1.5");
    if (kind == 6) return edit_card(device, *card, "deck_id = ?3", *deck);
    // Keeps updated_at and records nothing, because a flag change alone does not make a card
    // dirty. The devices may end with different flags, so kCardRows leaves that column out.
    if (kind == 7) return device.exec("UPDATE cards SET flag = flag + 1 WHERE id = ?1", {*card});
    if (kind == 8) return delete_row(device, "cards", *card);
    if (chance(0.3)) return delete_row(device, "decks", *deck);
    edit_card(device, *card, "front_content = ?1");
  }

  // The serial is shared by both devices and by decks and cards, so no id is created twice.
  // Conflicts thus come from two devices changing the same row, not from clashing ids.
  void create_deck(Device& device, std::optional<std::string> parent) {
    const std::string id = fmt::format("deck{}", ++serial_);
    const std::string at = clock_.next();
    const std::string name = "name " + at;
    device.exec("INSERT INTO decks (id, user_id, name, parent_id, updated_at) VALUES (?1, ?2, ?3, ?4, ?5)",
                {id, kUser, name, parent, at});
    history_.deck_names[id][at] = name;
    history_.deck_parent[id] = parent;
  }

  void rename_deck(Device& device, const std::string& id) {
    const std::string at = clock_.next();
    const std::string name = "name " + at;
    device.exec("UPDATE decks SET name = ?1, updated_at = ?2 WHERE id = ?3", {name, at, id});
    history_.deck_names[id][at] = name;
  }

  void create_card(Device& device, const std::string& deck) {
    const std::string id = fmt::format("card{}", ++serial_);
    const std::string at = clock_.next();
    device.exec(
        "INSERT INTO cards (id, deck_id, front_content, back_content, updated_at) VALUES (?1, ?2, ?3, 'back', ?4)",
        {id, deck, "front " + at, at});
    record_card(device, id, at);
  }

  // ?1 a fresh front, ?2 the instant, ?3 a deck.
  void edit_card(Device& device, const std::string& id, const std::string& change,
                 const std::string& deck = std::string()) {
    const std::string at = clock_.next();
    // The two IS NOT NULL terms keep ?1 and ?3 named in the statement when the change does not use
    // them, as in the schedule edit, so one parameter list serves every kind of change.
    device.exec(
        fmt::format("UPDATE cards SET {}, updated_at = ?2 WHERE id = ?4 AND ?1 IS NOT NULL AND ?3 IS NOT NULL", change),
        {"front " + at, at, deck, id});
    record_card(device, id, at);
  }

  // Reads the row back instead of trusting the caller, because the whole row competes under its
  // stamp. If a device still holding an old front raises the interval at the latest instant, that
  // old front becomes the expected one.
  void record_card(Device& device, const std::string& id, const std::string& at) {
    auto front = device.rows(fmt::format("SELECT front_content FROM cards WHERE id = '{}'", id));
    auto deck = device.rows(fmt::format("SELECT deck_id FROM cards WHERE id = '{}'", id));
    ASSERT_EQ(front.size(), 1u);
    history_.card_edits[id][at] = CardVersion{front[0], deck[0]};
    history_.card_decks[id].insert(deck[0]);
  }

  // The deletions the delete records are dated at its logical instant: the
  // store dates them just after the removed version, which is earlier.
  void delete_row(Device& device, const std::string& table, const std::string& id) {
    const std::string at = clock_.next();
    // The date and the pushed mark are part of the compared line, so an existing record that this
    // delete rewrites counts as new as well.
    const std::string tombstones =
        "SELECT entity_type || '|' || entity_id || '|' || deleted_at || '|' || pushed FROM sync_tombstones";
    // The difference between the lists before and after is what this delete recorded. Deleting a
    // deck also records its cards, and all of these records get the same instant.
    const auto before = device.rows(tombstones);
    device.exec(fmt::format("DELETE FROM {} WHERE id = ?1", table), {id});
    for (const auto& row : device.rows(tombstones)) {
      if (std::find(before.begin(), before.end(), row) != before.end()) continue;
      // In deck|deck12|... the separators are at 4 and 11, so the id is the 6 characters from
      // position 5.
      const size_t type_end = row.find('|');
      const size_t id_end = row.find('|', type_end + 1);
      device.exec("UPDATE sync_tombstones SET deleted_at = ?1 WHERE entity_type = ?2 AND entity_id = ?3",
                  {at, row.substr(0, type_end), row.substr(type_end + 1, id_end - type_end - 1)});
    }
    (table == "cards" ? history_.card_deleted : history_.deck_deleted)[id] = at;
  }

  // One stage of one push: list on the sender, apply on the receiver, mark
  // on the sender, with edits possibly landing in between.
  void exchange(Device& from, Device& to, int stage) {
    // Records of cards removed along with their deck are filed under 'local', and a listing for
    // kUser leaves those out, so linking has to come before listing.
    ASSERT_TRUE(identity::link_local_user(from.conn(), kUser).has_value());
    if (stage == 0) {
      auto listed = local_dirty_decks(from.conn(), kUser);
      ASSERT_TRUE(listed.has_value()) << listed.error().display();
      // The receiver gets the version listed before this edit. Marking must then leave the edited
      // row dirty, or the new version would never be sent.
      maybe_edit(from);
      auto report = apply_remote_decks(to.conn(), *listed, format_canonical(system_clock()->utc_now()));
      ASSERT_TRUE(report.has_value()) << report.error().display();
      // An edit here lands on top of what was just applied and has to travel back in a later
      // exchange.
      maybe_edit(to);
      // Skipped rows stay dirty and are offered again later; marking them would count them as
      // delivered although the receiver did not take them.
      ASSERT_TRUE(mark_decks_pushed(from.conn(), without(*listed, report->skipped)).has_value());
    } else if (stage == 1) {
      auto listed = local_dirty_cards(from.conn(), kUser);
      ASSERT_TRUE(listed.has_value()) << listed.error().display();
      maybe_edit(from);
      auto report = apply_remote_cards(to.conn(), *listed, format_canonical(system_clock()->utc_now()));
      ASSERT_TRUE(report.has_value()) << report.error().display();
      maybe_edit(to);
      ASSERT_TRUE(mark_cards_pushed(from.conn(), without(*listed, report->skipped)).has_value());
    } else {
      auto listed = local_tombstones(from.conn(), kUser);
      ASSERT_TRUE(listed.has_value()) << listed.error().display();
      maybe_edit(from);
      ASSERT_TRUE(apply_remote_tombstones(to.conn(), *listed, format_canonical(system_clock()->utc_now())).has_value());
      maybe_edit(to);
      // There is no skipped list for deletions, so the whole listing is handed back. A record
      // whose date changed since the listing stays pending.
      ASSERT_TRUE(mark_tombstones_pushed(from.conn(), kUser, *listed).has_value());
    }
  }

  // Settling turns these edits off, since the exchange could otherwise keep finding new work.
  void maybe_edit(Device& device) {
    if (!settling_ && chance(0.3)) local_edit(device);
  }

  template <class Row>
  static std::vector<Row> without(const std::vector<Row>& rows, const std::vector<std::string>& skipped) {
    std::set<std::string> left_out(skipped.begin(), skipped.end());
    std::vector<Row> kept;
    for (const auto& row : rows)
      if (!left_out.contains(row.id)) kept.push_back(row);
    return kept;
  }

  // IS NOT treats null as a value: a row with a stamp but a null last_pushed_at counts as dirty,
  // where <> would yield null and hide it. The queries do not filter by user, so unsent rows left
  // under another user also keep a store from being quiet.
  bool quiet(Device& device) {
    return device.rows("SELECT id FROM decks WHERE updated_at IS NOT last_pushed_at").empty() &&
           device.rows("SELECT id FROM cards WHERE updated_at IS NOT last_pushed_at").empty() &&
           device.rows("SELECT entity_id FROM sync_tombstones WHERE pushed = 0").empty();
  }

  // Full pushes both ways until nothing is left to send.
  void settle() {
    settling_ = true;
    // Each round sends decks before cards and cards before deletions, both ways. The limit turns
    // two stores that keep sending each other rows into a test failure instead of an endless loop.
    for (int round = 0; round < 20; ++round) {
      for (int stage = 0; stage < 3; ++stage) {
        exchange(a_, b_, stage);
        exchange(b_, a_, stage);
      }
      // Linking comes before the check so that quiet() judges the rows as the next exchange would
      // find them.
      ASSERT_TRUE(identity::link_local_user(a_.conn(), kUser).has_value());
      ASSERT_TRUE(identity::link_local_user(b_.conn(), kUser).has_value());
      if (quiet(a_) && quiet(b_)) return;
    }
    FAIL() << "the two stores never stopped exchanging";
  }

  Device a_;
  Device b_;
  std::mt19937 random_;
  LogicalClock clock_;
  History history_;
  int serial_ = 0;
  bool settling_ = false;
};

// Joining with NULL in SQL makes the whole line NULL, so the columns that may be empty go through
// COALESCE.
constexpr const char* kDeckRows =
    "SELECT id || '|' || user_id || '|' || name || '|' || COALESCE(description, '') || '|' ||"
    " COALESCE(parent_id, '-') || '|' || updated_at FROM decks ORDER BY id";
constexpr const char* kCardRows =
    "SELECT id || '|' || deck_id || '|' || front_content || '|' || back_content || '|' || card_type || '|' ||"
    " card_state || '|' || stability || '|' || difficulty || '|' || interval || '|' || lapses || '|' ||"
    " COALESCE(due_date, '-') || '|' || updated_at FROM cards ORDER BY id";

// Tells whether the deck or one above it was deleted directly. If deck5 lies in deck2 and only
// deck2 was deleted, the walk from deck5 finds deck2 and returns true. The cap keeps the walk
// finite even if the parent entries formed a loop.
bool deck_line_deleted(const History& history, std::string deck) {
  for (int depth = 0; depth < 100; ++depth) {
    if (history.deck_deleted.contains(deck)) return true;
    auto parent = history.deck_parent.find(deck);
    if (parent == history.deck_parent.end() || !parent->second) return false;
    deck = *parent->second;
  }
  return false;
}

class ConvergenceTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(ConvergenceTest, TwoStoresEndIdenticalWithNoLostEditAndNoReturningCard) {
  testing::TempDir dir;
  Simulation sim(dir.path().string(), GetParam());
  sim.run(400);
  // run() returns normally after a fatal assertion in a helper, so the test stops here instead of
  // judging a half-finished run.
  ASSERT_FALSE(::testing::Test::HasFatalFailure());

  EXPECT_EQ(sim.a().rows(kDeckRows), sim.b().rows(kDeckRows));
  EXPECT_EQ(sim.a().rows(kCardRows), sim.b().rows(kCardRows));

  const History& history = sim.history();
  std::set<std::string> cards_left;
  // Reading one store is enough from here on, because the comparisons above already cover the
  // other.
  for (const auto& id : sim.a().ids("cards")) cards_left.insert(id);
  for (const auto& [id, edits] : history.card_edits) {
    // An entry exists only once a version was stored in it, so rbegin() always has something to
    // point at.
    const auto& [last_edit_at, last_version] = *edits.rbegin();
    auto deleted = history.card_deleted.find(id);
    // No two instants are equal, so a strict comparison decides. An edit at .007 and a deletion at
    // .014 mean the card must be gone; a further edit at .021 on the other device means it should
    // survive, unless a deck took it along.
    const bool deletion_last = deleted != history.card_deleted.end() && deleted->second > last_edit_at;
    if (cards_left.contains(id)) {
      EXPECT_FALSE(deletion_last) << "card " << id << " came back after its deletion";
      // The stamp is compared as well, so the right text under an older date still fails.
      auto row = sim.a().rows(
          fmt::format("SELECT front_content || '|' || deck_id || '|' || updated_at FROM cards WHERE id = '{}'", id));
      EXPECT_EQ(row.at(0), last_version.front + "|" + last_version.deck_id + "|" + last_edit_at)
          << "card " << id << " lost its latest edit";
    } else if (!deletion_last) {
      // A card may be missing despite a later edit only if some deck it was ever in, or a deck
      // above that one, was deleted. The times of those deletions are not weighed here.
      bool deck_gone = false;
      for (const auto& deck : history.card_decks.at(id)) deck_gone = deck_gone || deck_line_deleted(history, deck);
      EXPECT_TRUE(deck_gone) << "card " << id << " vanished though its last edit came after any deletion";
    }
  }
  std::set<std::string> decks_left;
  for (const auto& id : sim.a().ids("decks")) decks_left.insert(id);
  for (const auto& [id, names] : history.deck_names) {
    // Creating a deck stores its first name, so this map is never empty either.
    const auto& [last_rename_at, last_name] = *names.rbegin();
    auto deleted = history.deck_deleted.find(id);
    const bool deletion_last = deleted != history.deck_deleted.end() && deleted->second > last_rename_at;
    if (decks_left.contains(id)) {
      EXPECT_FALSE(deletion_last) << "deck " << id << " came back after its deletion";
      EXPECT_EQ(sim.a().rows(fmt::format("SELECT name FROM decks WHERE id = '{}'", id)).at(0), last_name);
    } else {
      // As with cards, any deletion up the line explains the loss, whatever its time relative to
      // the last rename.
      EXPECT_TRUE(deck_line_deleted(history, id)) << "deck " << id << " vanished without a deletion";
    }
  }
}

// Each seed runs as a test of its own, so a failing sequence can be repeated alone.
INSTANTIATE_TEST_SUITE_P(Seeds, ConvergenceTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

}  // namespace
}  // namespace travik::sync
