/*
 * Moves the study totals between WidgetSnapshot and its JSON file. Reading goes from the container
 * path through a size-limited read to decode_snapshot, which gives a full snapshot or none, so no
 * caller sees a half-filled one. Writing encodes the totals and hands the bytes to
 * write_container_file. The key names in encode_snapshot and decode_snapshot must stay the same,
 * or files already written stop being readable.
 */
#include "widget_snapshot.h"

#include <QLoggingCategory>
#include <QFile>

#include "bounded_json.h"
#include "shared_container.h"

Q_LOGGING_CATEGORY(lcWidgetSnapshot, "travik.widgets.snapshot")

namespace travik::widgets {
namespace {

// One flat object; unknown keys may nest a little.
constexpr int kSnapshotMaxDepth = 8;

std::string utf8(const QString& text) { return text.toStdString(); }
QString text(const nlohmann::json& value) { return QString::fromStdString(value.get<std::string>()); }

}  // namespace

QByteArray encode_snapshot(const WidgetSnapshot& s) {
  nlohmann::json object;  // std::map keys: byte order
  object["dueCount"] = s.due_count;
  object["streak"] = s.streak;
  object["longestStreak"] = s.longest_streak;
  object["gems"] = s.gems;
  if (s.last_review_date) object["lastReviewDate"] = utf8(*s.last_review_date);
  object["motivationalMessage"] = utf8(s.motivational_message);
  object["updatedAt"] = utf8(s.updated_at);
  return dump_compact(object);
}

std::optional<WidgetSnapshot> decode_snapshot(const QByteArray& bytes) {
  const auto json = parse_bounded_json(bytes, kSnapshotMaxDepth);
  if (!json || !json->is_object()) return std::nullopt;
  // A missing key and a value json_int64 does not accept both come out as none, so the check below
  // treats them alike.
  const auto integer = [&](const char* key) -> std::optional<int64_t> {
    const auto it = json->find(key);
    return it == json->end() ? std::nullopt : json_int64(*it);
  };
  const auto string = [&](const char* key) -> std::optional<QString> {
    const auto it = json->find(key);
    if (it == json->end() || !it->is_string()) return std::nullopt;
    return text(*it);
  };
  WidgetSnapshot s;
  const auto due = integer("dueCount");
  const auto streak = integer("streak");
  const auto gems = integer("gems");
  const auto message = string("motivationalMessage");
  const auto updated = string("updatedAt");
  // Only these five are required; longestStreak and lastReviewDate are left out of the check
  // because older or unstudied snapshots lack them.
  if (!due || !streak || !gems || !message || !updated) return std::nullopt;
  s.due_count = *due;
  s.streak = *streak;
  // With streak 7 and no longestStreak this gives 7, not the default 0.
  s.longest_streak = integer("longestStreak").value_or(*streak);
  s.gems = *gems;
  s.motivational_message = *message;
  s.updated_at = *updated;
  // A missing key and an explicit null both mean no studied day, while a number or other type
  // refuses the snapshot. The text is not checked to be a date here; standing_streak copes with
  // one that is not.
  if (const auto it = json->find("lastReviewDate"); it != json->end() && !it->is_null()) {
    if (!it->is_string()) return std::nullopt;
    s.last_review_date = text(*it);
  }
  return s;
}

std::optional<WidgetSnapshot> read_snapshot(const QString& container) {
  const QString path = container + '/' + kSnapshotFileName;
  const auto bytes = read_bounded_file(path, kSnapshotMaxBytes);
  if (!bytes) {
    // An absent file is normal before the first write and stays silent; only a file that is there
    // but could not be read is logged.
    if (QFile::exists(path)) qCWarning(lcWidgetSnapshot) << "snapshot refused: unreadable or over 64 KiB";
    return std::nullopt;
  }
  auto snapshot = decode_snapshot(*bytes);
  if (!snapshot) qCWarning(lcWidgetSnapshot) << "snapshot refused: not a valid snapshot";
  return snapshot;
}

std::optional<WidgetSnapshot> read_snapshot() {
  const auto container = shared_container_dir();
  if (!container) return std::nullopt;
  return read_snapshot(*container);
}

std::optional<QString> write_snapshot(const WidgetSnapshot& snapshot) {
  return write_container_file(kSnapshotFileName, encode_snapshot(snapshot));
}

}  // namespace travik::widgets
