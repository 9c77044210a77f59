#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "app/clock/app_clock.h"
#include "review/logic/blob_store.h"

namespace travik::review {

// One deck's best life-drain results on this machine. Each best is kept on
// its own and may come from a different run.
struct LifeDrainRecord {
  std::int64_t best_score = 0;
  std::int64_t best_cards_survived = 0;
  std::int64_t best_accuracy = 0;  // whole percent, 0-100
  std::int64_t best_max_combo = 0;
  std::int64_t total_runs = 0;
  double last_played = 0;  // seconds since 2001-01-01T00:00:00Z
  bool operator==(const LifeDrainRecord&) const = default;
};

using LifeDrainRecordMap = std::map<QString, LifeDrainRecord>;

// The stored form: a JSON object from deck id to an object with the six
// members bestScore, bestCardsSurvived, bestAccuracy, bestMaxCombo, totalRuns
// (integers) and lastPlayed (number). Entries are decoded one by one: an
// entry that does not decode is kept aside as it was, never dropped.
struct DecodedLifeDrainRecords {
  LifeDrainRecordMap records;
  QJsonObject undecodable;  // deck id -> the stored value as read
};
DecodedLifeDrainRecords decode_life_drain_records(const QByteArray& json);
QByteArray encode_life_drain_records(const LifeDrainRecordMap& records, const QJsonObject& undecodable = {});

// Seconds since 2001-01-01T00:00:00Z of a point in time.
double seconds_since_2001(std::chrono::system_clock::time_point when);

// What recording a run found before it changed anything.
struct RecordedRun {
  std::optional<std::int64_t> previous_deck_best;  // none: first run on the deck
  // The run beat the deck's best (a first run always does; a tie does not).
  bool is_new_deck_best(std::int64_t score) const { return !previous_deck_best || *previous_deck_best < score; }
};

// The per-deck best records, read once from `store` under
// "travik.lifedrain.records.v1" and written through on every run.
class LifeDrainRecords {
 public:
  static constexpr const char* kStorageKey = "travik.lifedrain.records.v1";

  // Borrows store; a run's last-played time is read from `clock`.
  LifeDrainRecords(BlobStore& store, app::AppClock clock);

  // Updates the deck's bests with one finished run and saves.
  RecordedRun record_run(const QString& deck_id, std::int64_t score, std::int64_t cards_survived, std::int64_t accuracy,
                         std::int64_t max_combo);

  // The record with the greatest best score (first deck id in order on a tie).
  std::optional<LifeDrainRecord> overall_best() const;

  const LifeDrainRecordMap& records() const { return records_; }

 private:
  BlobStore& store_;
  app::AppClock clock_;
  LifeDrainRecordMap records_;
  QJsonObject undecodable_;
};

}  // namespace travik::review
