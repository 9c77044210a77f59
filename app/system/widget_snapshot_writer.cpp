/*
 * Gathers the totals into one snapshot, hands it to the shared widget code and lets the result
 * choose between the error log and the refresh callback.
 */
#include "widget_snapshot_writer.h"

#include <QTimeZone>

#include "widgets/shared/widget_snapshot.h"

namespace travik::system {

// The Z in the pattern is plain text, so without the conversion a local time would be labelled as
// UTC.
QString snapshot_timestamp(const QDateTime& moment) {
  return moment.toTimeZone(QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

void WidgetSnapshotWriter::write(int64_t due_count, int64_t streak, int64_t longest_streak, int64_t gems,
                                 std::optional<QDate> last_review) const {
  widgets::WidgetSnapshot snapshot;
  snapshot.due_count = due_count;
  snapshot.streak = streak;
  snapshot.longest_streak = longest_streak;
  snapshot.gems = gems;
  if (last_review) snapshot.last_review_date = last_review->toString(QStringLiteral("yyyy-MM-dd"));
  // Reads the date text set just above, so that step must come first; with no message source the
  // line is empty.
  snapshot.motivational_message = parts_.message ? parts_.message(snapshot.last_review_date, streak) : QString();
  snapshot.updated_at = snapshot_timestamp(parts_.clock.now_utc());
  if (const auto error = widgets::write_snapshot(snapshot)) {
    if (parts_.log_error) {
      parts_.log_error(QString::fromUtf8("WidgetSnapshotWriter: write failed — ") + *error,
                       QStringLiteral("WidgetSnapshotWriter::write"));
    }
    return;
  }
  if (parts_.refresh) parts_.refresh();
}

}  // namespace travik::system
