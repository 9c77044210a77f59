// The records that cross the sync module's boundary: what this device
// pushes and what it applies from the cloud copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace travik::sync {

struct SyncDeck {
  std::string id;
  std::string user_id;
  std::string name;
  std::string description;
  std::optional<std::string> parent_id;
  std::string updated_at;

  bool operator==(const SyncDeck&) const = default;
};

// What scheduling and study selection read besides the schedule fields of
// SyncCard. Rows from peers that do not send it leave these columns as
// they are here.
struct SyncSchedule {
  std::optional<std::string> due_timestamp;  // due moment in learning and relearning
  std::optional<std::string> last_review;
  int32_t learning_step = 0;
  int32_t repetitions = 0;
  double ease_factor = 2.5;
  bool suspended = false;
  bool buried = false;

  bool operator==(const SyncSchedule&) const = default;
};

// One local cards row stands for the card's content and its schedule state.
struct SyncCard {
  std::string id;
  std::string deck_id;
  std::string front_content;
  std::string back_content;
  std::string card_type;
  std::string card_state;
  double stability = 0.0;
  double difficulty = 0.0;
  int32_t interval = 0;
  int32_t lapses = 0;
  std::optional<std::string> due_date;
  std::string updated_at;
  std::optional<SyncSchedule> schedule;  // always present in what this device lists

  bool operator==(const SyncCard&) const = default;
};

struct SyncTombstone {
  std::string entity_type;  // "deck" or "card"
  std::string entity_id;
  std::string deleted_at;

  bool operator==(const SyncTombstone&) const = default;
};

// What one apply call did with rows that won by last write wins but hang
// from a deck (a card's deck, a deck's parent) that is not stored here:
// - deleted_here: that deck was deleted here, so the row is deleted here as
//   well (with its own cards and sub-decks), and the deletion, dated just
//   after the version that went, waits to be pushed;
// - skipped: that deck is unknown here (its row has not arrived yet); nothing
//   of the row is stored, and the caller offers it again after a later pull.
//
// lost: rows that lost last write wins against the version stored here (or
// against a later deletion made here). Applied on the cloud side to a push,
// they name the pushed rows the cloud copy refused: the pushing device pulls
// the winners back rather than keep its own version as pushed.
struct ApplyReport {
  std::size_t applied = 0;
  std::vector<std::string> skipped;
  std::vector<std::string> deleted_here;
  std::vector<std::string> lost;
};

}  // namespace travik::sync
