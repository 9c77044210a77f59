// Publishes the dashboard's totals to the desktop widgets: builds the
// snapshot with the mascot's line of the moment, writes it to the shared
// container and, once it is written, tells running widgets to reload.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "app/clock/app_clock.h"

namespace travik::system {

class WidgetSnapshotWriter {
 public:
  // The mascot's one-line message for a last-review day ("yyyy-MM-dd" or
  // none) and a streak.
  using MessageSource = std::function<QString(const std::optional<QString>& day, int64_t streak)>;
  using ErrorLog = std::function<void(const QString& message, const QString& context)>;
  using Refresh = std::function<void()>;

  struct Parts {
    app::AppClock clock;  // stamps the snapshot
    MessageSource message;
    ErrorLog log_error;
    Refresh refresh;  // tells the widgets; only after a successful write
  };
  explicit WidgetSnapshotWriter(Parts parts) : parts_(std::move(parts)) {}

  // Never fails outward: a failed write is logged and nobody is told.
  void write(int64_t due_count, int64_t streak, int64_t longest_streak, int64_t gems,
             std::optional<QDate> last_review) const;

 private:
  Parts parts_;
};

// "2025-03-04T18:22:10.123Z": UTC with milliseconds.
QString snapshot_timestamp(const QDateTime& moment);

}  // namespace travik::system
