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

  bool operator==(const SyncCard&) const = default;
};

struct SyncTombstone {
  std::string entity_type;  // "deck" or "card"
  std::string entity_id;
  std::string deleted_at;

  bool operator==(const SyncTombstone&) const = default;
};

// What one apply call did: rows written, and the ids it left alone because
// the deck they hang from (a card's deck, a deck's parent) is not stored
// here, for example because it was deleted here and that deletion has not
// been pushed yet.
struct ApplyReport {
  std::size_t applied = 0;
  std::vector<std::string> skipped;
};

}  // namespace travik::sync
