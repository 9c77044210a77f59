/*
 * Stores reminder entries as one compact JSON array and keeps no copy in memory, so a lookup or a
 * change parses the file again. A change reads the list, merges it with the new entries and
 * rewrites the whole file through QSaveFile, so a reader in another process finds either the old
 * list or the new one.
 */
#include "pending_reminders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace travik::system {
namespace {

// A few reminders of a line each; anything larger is not ours.
constexpr qint64 kMaxFileBytes = 64 * 1024;

// An entry needs a string id and body or it is dropped. A missing or out-of-range hour keeps the
// entry with hour -1.
std::optional<PendingReminder> from_json(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject object = value.toObject();
  if (!object.value("id").isString() || !object.value("body").isString()) return std::nullopt;
  const QJsonValue hour = object.value("hour");
  PendingReminder reminder{object.value("id").toString(), object.value("body").toString(), -1};
  if (hour.isDouble() && hour.toDouble() >= 0 && hour.toDouble() <= 23) reminder.hour = hour.toInt();
  return reminder;
}

}  // namespace

std::vector<PendingReminder> PendingReminders::read() const {
  QFile file(file_);
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) return {};
  // The file is a flat list of flat objects: Qt's parser bounds its depth.
  const QJsonDocument document = QJsonDocument::fromJson(file.read(kMaxFileBytes));
  std::vector<PendingReminder> reminders;
  // Text that does not parse gives an empty array, and a bad entry is skipped without losing its
  // neighbours.
  for (const QJsonValue& value : document.array()) {
    if (auto reminder = from_json(value)) reminders.push_back(*reminder);
  }
  return reminders;
}

std::optional<PendingReminder> PendingReminders::find(const QString& id) const {
  for (const auto& reminder : read()) {
    if (reminder.id == id) return reminder;
  }
  return std::nullopt;
}

bool PendingReminders::replace(const QStringList& removed_ids, const std::vector<PendingReminder>& added) const {
  std::vector<PendingReminder> kept;
  for (const auto& reminder : read()) {
    const bool replaced = std::any_of(added.begin(), added.end(), [&](const auto& a) { return a.id == reminder.id; });
    // With A, B and C stored, removing A and adding a new B leaves C, then the new B.
    if (!removed_ids.contains(reminder.id) && !replaced) kept.push_back(reminder);
  }
  kept.insert(kept.end(), added.begin(), added.end());
  QJsonArray array;
  for (const auto& reminder : kept) {
    QJsonObject object{{"id", reminder.id}, {"body", reminder.body}};
    if (reminder.hour >= 0) object.insert("hour", reminder.hour);
    array.append(object);
  }
  // QSaveFile does not create missing folders.
  if (!QDir().mkpath(QFileInfo(file_).absolutePath())) return false;
  QSaveFile file(file_);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  file.write(QJsonDocument(array).toJson(QJsonDocument::Compact));
  // commit() also fails after an earlier write error, so write() needs no check of its own.
  return file.commit();
}

}  // namespace travik::system
