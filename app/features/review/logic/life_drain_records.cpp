/*
 * Keeps the per-deck bests in memory and mirrors them to the store as one JSON object. The
 * constructor decodes the stored text into readable records and entries set aside; record_run
 * raises one deck's bests and writes both groups back together. Carrying the set-aside entries
 * through each write is what keeps them in the store.
 */
#include "review/logic/life_drain_records.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QTimeZone>
#include <algorithm>
#include <array>
#include <cmath>

#include "review/logic/json_whole_number.h"

namespace travik::review {

namespace {

// Apple's reference date, in Unix seconds.
constexpr double kReferenceDateUnix = 978307200;

// The order is part of the contract: decode_record hands numbers[0] to numbers[4] by position to
// LifeDrainRecord, whose fields are declared in this same order.
constexpr std::array kIntegerMembers{"bestScore", "bestCardsSurvived", "bestAccuracy", "bestMaxCombo", "totalRuns"};

std::optional<LifeDrainRecord> decode_record(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject object = value.toObject();
  std::array<std::int64_t, kIntegerMembers.size()> numbers{};
  for (std::size_t i = 0; i < kIntegerMembers.size(); ++i) {
    // A missing member reads as undefined, which whole_number refuses, so an incomplete entry is
    // set aside instead of being filled with zeros.
    const auto number = whole_number(object.value(QLatin1String(kIntegerMembers[i])));
    if (!number) return std::nullopt;
    numbers[i] = *number;
  }
  const QJsonValue last_played = object.value(QLatin1String("lastPlayed"));
  if (!last_played.isDouble() || !std::isfinite(last_played.toDouble())) return std::nullopt;
  return LifeDrainRecord{numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], last_played.toDouble()};
}

QJsonObject encode_record(const LifeDrainRecord& record) {
  return QJsonObject{
      {"bestScore", static_cast<qint64>(record.best_score)},
      {"bestCardsSurvived", static_cast<qint64>(record.best_cards_survived)},
      {"bestAccuracy", static_cast<qint64>(record.best_accuracy)},
      {"bestMaxCombo", static_cast<qint64>(record.best_max_combo)},
      {"totalRuns", static_cast<qint64>(record.total_runs)},
      {"lastPlayed", record.last_played},
  };
}

}  // namespace

DecodedLifeDrainRecords decode_life_drain_records(const QByteArray& json) {
  DecodedLifeDrainRecords decoded;
  const QJsonDocument document = QJsonDocument::fromJson(json);
  if (!document.isObject()) return decoded;
  const QJsonObject object = document.object();
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (auto record = decode_record(it.value())) {
      decoded.records.emplace(it.key(), *record);
    } else {
      decoded.undecodable.insert(it.key(), it.value());
    }
  }
  return decoded;
}

QByteArray encode_life_drain_records(const LifeDrainRecordMap& records, const QJsonObject& undecodable) {
  // Starting from the set-aside entries lets a decoded record replace one with the same deck id.
  QJsonObject object = undecodable;
  for (const auto& [deck_id, record] : records) object.insert(deck_id, encode_record(record));
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

double seconds_since_2001(std::chrono::system_clock::time_point when) {
  const std::chrono::duration<double> since_epoch = when.time_since_epoch();
  // system_clock counts from 1970, so the offset is subtracted: 978393600 Unix seconds, one day
  // after the reference date, gives 86400.
  return since_epoch.count() - kReferenceDateUnix;
}

LifeDrainRecords::LifeDrainRecords(BlobStore& store, app::AppClock clock) : store_(store), clock_(std::move(clock)) {
  if (const auto stored = store_.read(QString::fromLatin1(kStorageKey))) {
    auto decoded = decode_life_drain_records(*stored);
    records_ = std::move(decoded.records);
    undecodable_ = std::move(decoded.undecodable);
  }
}

RecordedRun LifeDrainRecords::record_run(const QString& deck_id, std::int64_t score, std::int64_t cards_survived,
                                         std::int64_t accuracy, std::int64_t max_combo) {
  RecordedRun found;
  const auto now_ms = std::chrono::milliseconds(clock_.now_utc().toMSecsSinceEpoch());
  const double now = seconds_since_2001(std::chrono::system_clock::time_point(now_ms));
  // try_emplace leaves an existing record untouched, so its old best can be read before the lines
  // below raise it. A new deck starts with bests of 0 and leaves previous_deck_best empty, which
  // makes even a score of 0 a new best.
  auto [it, inserted] = records_.try_emplace(deck_id, LifeDrainRecord{.last_played = now});
  if (!inserted) found.previous_deck_best = it->second.best_score;
  LifeDrainRecord& record = it->second;
  // Each maximum moves alone: a stored score of 900 with combo 12, followed by a run of 700 with
  // combo 20, leaves 900 and 20.
  record.best_score = std::max(record.best_score, score);
  record.best_cards_survived = std::max(record.best_cards_survived, cards_survived);
  record.best_accuracy = std::max(record.best_accuracy, accuracy);
  record.best_max_combo = std::max(record.best_max_combo, max_combo);
  record.total_runs += 1;
  record.last_played = now;
  // A good record now stands where an unreadable one was.
  undecodable_.remove(deck_id);
  store_.write(QString::fromLatin1(kStorageKey), encode_life_drain_records(records_, undecodable_));
  return found;
}

std::optional<LifeDrainRecord> LifeDrainRecords::overall_best() const {
  std::optional<LifeDrainRecord> best;
  for (const auto& [deck_id, record] : records_) {
    // The map iterates in key order, so the strict comparison is what lets the first deck id win a
    // tie.
    if (!best || record.best_score > best->best_score) best = record;
  }
  return best;
}

}  // namespace travik::review
