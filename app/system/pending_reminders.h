// The reminders waiting to be shown, kept in a small JSON file in the data
// folder, one entry per id (a new entry replaces the one with its id). The
// text is fixed when a reminder is scheduled; whoever shows it later (the
// running application, or `travik --deliver-reminder <id>` started by a
// timer) reads it from here.
#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace travik::system {

struct PendingReminder {
  QString id;
  QString body;
  int hour = -1;  // local wall-clock hour of a repeating reminder

  bool operator==(const PendingReminder&) const = default;
};

class PendingReminders {
 public:
  explicit PendingReminders(QString file) : file_(std::move(file)) {}

  // Every entry; a missing, oversized or unreadable file reads as none.
  std::vector<PendingReminder> read() const;
  std::optional<PendingReminder> find(const QString& id) const;
  // Removes the entries with `removed_ids`, then adds `added` (replacing by
  // id). False when the file could not be written; it is left as it was.
  bool replace(const QStringList& removed_ids, const std::vector<PendingReminder>& added) const;

  const QString& file() const { return file_; }

 private:
  QString file_;
};

}  // namespace travik::system
