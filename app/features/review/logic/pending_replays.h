#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <expected>
#include <vector>

#include "review/logic/blob_store.h"
#include "review/logic/rating.h"

namespace travik::review {

// A rating submission waiting to be stored, kept under
// "travik_pending_review_replays" as a JSON array of objects with the keys
// cardId, rating, userId, now (strings) and durationMs (32-bit integer).
struct PendingReplay {
  QString card_id;
  QString rating;
  QString user_id;
  QString now;
  std::int32_t duration_ms = 0;
  bool operator==(const PendingReplay&) const = default;
};

// The rating a replay submits: its text, and "good" for any unknown text
// (never counted as a miss).
Rating replay_rating(const QString& text);

// The queue of pending replays. Only drained: the session takes the whole
// queue at load, submits each entry and puts the failed ones back.
class PendingReplays {
 public:
  static constexpr const char* kStorageKey = "travik_pending_review_replays";

  explicit PendingReplays(BlobStore& store) : store_(store) {}  // borrows store

  // Takes every entry and clears the queue (none stored: an empty list). A
  // stored value that does not decode is left untouched and gives an error
  // saying so: those ratings are not stored, and the caller must say it.
  std::expected<std::vector<PendingReplay>, QString> take_all();

  // Writes the entries that failed again back into the queue.
  void put_back(const std::vector<PendingReplay>& failed);

 private:
  BlobStore& store_;
};

}  // namespace travik::review
