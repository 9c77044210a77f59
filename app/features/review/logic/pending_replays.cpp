/*
 * Stores rating submissions as one JSON array and hands them out all at once. take_all decodes the
 * array and clears the key, the caller submits the entries, and put_back writes the failed ones
 * again. Decoding is all or nothing, because clearing the key after a partial decode would lose
 * the entries that were not understood.
 */
#include "review/logic/pending_replays.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <limits>
#include <optional>

namespace travik::review {

namespace {

std::optional<std::int32_t> int32_member(const QJsonObject& object, const char* key) {
  const QJsonValue value = object.value(QLatin1String(key));
  if (!value.isDouble()) return std::nullopt;
  const double d = value.toDouble();
  // The range is checked before the cast because converting a double that does not fit into an
  // integer is undefined behaviour.
  if (std::trunc(d) != d || d < std::numeric_limits<std::int32_t>::min() ||
      d > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(d);
}

std::optional<PendingReplay> decode_entry(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject object = value.toObject();
  // Only the type is checked here. An unknown rating text still decodes, and replay_rating later
  // turns it into "good".
  for (const char* key : {"cardId", "rating", "userId", "now"}) {
    if (!object.value(QLatin1String(key)).isString()) return std::nullopt;
  }
  const auto duration = int32_member(object, "durationMs");
  if (!duration) return std::nullopt;
  return PendingReplay{object.value("cardId").toString(), object.value("rating").toString(),
                       object.value("userId").toString(), object.value("now").toString(), *duration};
}

// The whole array, or none when any part of it does not decode.
std::optional<std::vector<PendingReplay>> decode_all(const QByteArray& json) {
  const QJsonDocument document = QJsonDocument::fromJson(json);
  if (!document.isArray()) return std::nullopt;
  std::vector<PendingReplay> replays;
  for (const QJsonValue& value : document.array()) {
    auto entry = decode_entry(value);
    if (!entry) return std::nullopt;
    replays.push_back(std::move(*entry));
  }
  return replays;
}

// The keys must match those decode_entry requires, or the next take_all would refuse the whole
// queue.
QByteArray encode_all(const std::vector<PendingReplay>& replays) {
  QJsonArray array;
  for (const auto& replay : replays) {
    array.append(QJsonObject{{"cardId", replay.card_id},
                             {"rating", replay.rating},
                             {"userId", replay.user_id},
                             {"now", replay.now},
                             {"durationMs", replay.duration_ms}});
  }
  return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

}  // namespace

Rating replay_rating(const QString& text) { return parse_rating(text.toStdString()).value_or(Rating::Good); }

std::expected<std::vector<PendingReplay>, QString> PendingReplays::take_all() {
  const auto stored = store_.read(QString::fromLatin1(kStorageKey));
  // Nothing stored is a normal empty queue, unlike a value that is present but does not decode,
  // which is an error.
  if (!stored) return std::vector<PendingReplay>{};
  auto replays = decode_all(*stored);
  if (!replays) {
    return std::unexpected(QStringLiteral("The queued reviews under %1 do not decode; they stay queued")
                               .arg(QString::fromLatin1(kStorageKey)));
  }
  if (replays->empty()) return std::vector<PendingReplay>{};
  // From here on the returned vector holds the entries, so the caller must pass the failed ones to
  // put_back.
  store_.remove(QString::fromLatin1(kStorageKey));
  return std::move(*replays);
}

// Encodes just the given entries without reading what is stored, so all failures of one drain
// belong in a single call.
void PendingReplays::put_back(const std::vector<PendingReplay>& failed) {
  if (failed.empty()) return;
  store_.write(QString::fromLatin1(kStorageKey), encode_all(failed));
}

}  // namespace travik::review
