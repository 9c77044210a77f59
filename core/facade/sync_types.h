// The sync, relink and encryption-migration records as the application
// sees them. Absent values travel as empty texts and zero times.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace travik::facade {

struct FfiSyncDeck {
  std::string id;
  std::string user_id;
  std::string name;
  std::string description;
  std::string parent_id;  // empty for a top-level deck
  std::string updated_at;

  bool operator==(const FfiSyncDeck&) const = default;
};

// The scheduling columns a card carries besides its schedule state. Peers
// that do not send them leave the receiving device's values in place.
struct FfiSyncSchedule {
  std::string due_timestamp;  // empty when none
  std::string last_review;    // empty when never reviewed
  int32_t learning_step = 0;
  int32_t repetitions = 0;
  double ease_factor = 2.5;
  bool suspended = false;
  bool buried = false;

  bool operator==(const FfiSyncSchedule&) const = default;
};

struct FfiSyncCard {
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
  std::string due_date;  // empty when the card has none
  std::string updated_at;
  std::optional<FfiSyncSchedule> schedule;  // always present in what is listed here

  bool operator==(const FfiSyncCard&) const = default;
};

struct FfiSyncTombstone {
  std::string entity_type;  // "deck" or "card"
  std::string entity_id;
  std::string deleted_at;

  bool operator==(const FfiSyncTombstone&) const = default;
};

// What applying pulled decks or cards did. `skipped`: rows whose deck (or
// parent deck) has not arrived here yet; nothing of them is stored, and
// they are to be applied again after a later pull. `deleted_here`: rows
// whose deck was deleted here; they are deleted here too, and that deletion
// is pushed with the next tombstones. `lost`: rows that lost last write wins
// to the version stored here, or to a later deletion made here; where the
// rows were pushed, their senders pull the winners back.
struct FfiSyncApplyReport {
  uint32_t applied = 0;
  std::vector<std::string> skipped;
  std::vector<std::string> deleted_here;
  std::vector<std::string> lost;

  bool operator==(const FfiSyncApplyReport&) const = default;
};

// total counts every row of the user's data moved, the three AI tables
// included.
struct FfiLinkReport {
  uint64_t decks = 0;
  uint64_t note_types = 0;
  uint64_t reviews = 0;
  uint64_t tags = 0;
  uint64_t user_stats = 0;
  uint64_t user_items = 0;
  uint64_t user_preferences = 0;
  uint64_t total = 0;

  bool operator==(const FfiLinkReport&) const = default;
};

// Unix seconds, 0 while a stage has not been reached.
struct FfiEncryptionMigrationState {
  std::string user_id;
  std::string status;
  int64_t started_at = 0;
  int64_t encrypted_at = 0;
  int64_t uploaded_at = 0;
  int64_t nulled_at = 0;
  int64_t media_migrated_at = 0;
  int64_t completed_at = 0;
  std::string error_message;

  bool operator==(const FfiEncryptionMigrationState&) const = default;
};

}  // namespace travik::facade
