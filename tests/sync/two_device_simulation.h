// A random run of edits and syncs on two devices whose clocks may disagree,
// for the two-device tests: renames, moves, schedule changes, deletions,
// the same row changed on both devices at the same instant, edits during a
// push, and sync runs interleaved with all of it; then both sync until
// nothing is left to send.
#pragma once

#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/sync/two_devices.h"

namespace travik::facade::two_devices {

class Simulation {
 public:
  // `skew_ms`: how far the second device's clock is ahead (behind when negative).
  Simulation(const travik::testing::TempDir& dir, uint32_t seed, int64_t skew_ms)
      : a_(dir, "a"), b_(dir, "b"), driver_(cloud_), random_(seed), skew_ms_(skew_ms) {}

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

  // The time on the device's own clock, one tick on.
  std::string stamp(const Device& device) { return clock_.next(offset(device)); }
  int64_t offset(const Device& device) const { return &device == &b_ ? skew_ms_ : 0; }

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
    if (kind == 1) return rename_deck(device, *deck, stamp(device));
    if (kind == 2) return move_deck(device, *deck, chance(0.7) ? pick(device.ids("decks")) : std::nullopt);
    if (kind == 3 && chance(0.5)) return delete_row(device, "decks", *deck);
    if (kind <= 4 || !card) return create_card(device, *deck);
    if (kind == 5 || kind == 6) return edit_front(device, *card, stamp(device));
    if (kind == 7 || kind == 8) return review(device, *card);
    if (kind == 9) return move_card(device, *card, *deck);
    if (kind == 10) return delete_row(device, "cards", *card);
    edit_front(device, *card, stamp(device));
  }

  // Both devices change the same row at the same instant, differently (the
  // same stamp when their clocks agree).
  void same_instant_edit() {
    clock_.next();
    const std::string at_a = clock_.now(offset(a_));
    const std::string at_b = clock_.now(offset(b_));
    std::set<std::string> cards_b;
    for (const auto& id : b_.ids("cards")) cards_b.insert(id);
    std::vector<std::string> shared;
    for (const auto& id : a_.ids("cards"))
      if (cards_b.contains(id)) shared.push_back(id);
    if (auto card = pick(shared)) {
      edit_front(a_, *card, at_a, "a");
      edit_front(b_, *card, at_b, "b");
      return;
    }
    std::set<std::string> decks_b;
    for (const auto& id : b_.ids("decks")) decks_b.insert(id);
    for (const auto& id : a_.ids("decks")) {
      if (!decks_b.contains(id)) continue;
      rename_deck(a_, id, at_a, "a");
      rename_deck(b_, id, at_b, "b");
      return;
    }
  }

  void create_deck(Device& device, const std::optional<std::string>& parent) {
    const std::string at = stamp(device);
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
    device.exec("UPDATE decks SET parent_id = ?1, updated_at = ?2 WHERE id = ?3", {parent, stamp(device), id});
  }

  void create_card(Device& device, const std::string& deck) {
    const std::string at = stamp(device);
    device.exec(
        "INSERT INTO cards (id, deck_id, front_content, back_content, updated_at) VALUES (?1, ?2, ?3, 'back', ?4)",
        {fmt::format("card{}", ++serial_), deck, "front " + at, at});
  }

  void edit_front(Device& device, const std::string& id, const std::string& at, const std::string& by = "") {
    device.exec("UPDATE cards SET front_content = ?1, updated_at = ?2 WHERE id = ?3", {"front " + at + by, at, id});
  }

  // What an answer writes: the schedule, the last review and the step.
  void review(Device& device, const std::string& id) {
    const std::string at = stamp(device);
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
    device.exec("UPDATE cards SET deck_id = ?1, updated_at = ?2 WHERE id = ?3", {deck, stamp(device), id});
  }

  void delete_row(Device& device, const std::string& table, const std::string& id) {
    device.delete_at(table, id, stamp(device));
  }

  // ---- sync ----

  void sync_step(Device& device) {
    driver_.step(device, [this](Device& pushing) { maybe_edit(pushing); });
  }

  // The user keeps editing while a push is under way.
  void maybe_edit(Device& device) {
    if (!settling_ && chance(0.25)) edit(device);
  }

  // Finish the runs under way, then whole runs on both until nothing moves.
  void settle() {
    settling_ = true;
    driver_.run(a_);
    driver_.run(b_);
    for (int round = 0; round < 12 && !::testing::Test::HasFatalFailure(); ++round) {
      driver_.run(a_);
      driver_.run(b_);
      if (driver_.quiet(a_) && driver_.quiet(b_)) return;
    }
    ADD_FAILURE() << "the two devices never stopped exchanging";
  }

  Device a_;
  Device b_;
  Cloud cloud_;
  SyncDriver driver_;
  std::mt19937 random_;
  LogicalClock clock_;
  int64_t skew_ms_;
  int serial_ = 0;
  bool settling_ = false;
};

}  // namespace travik::facade::two_devices
