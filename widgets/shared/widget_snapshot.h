// The widget snapshot: the study totals the application writes after each
// dashboard load and the widget program reads, as widget-snapshot.json in
// the shared container. Written whole and atomically; every read goes to
// the file.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace travik::widgets {

struct WidgetSnapshot {
  int64_t due_count = 0;
  int64_t streak = 0;
  int64_t gems = 0;
  std::optional<QString> last_review_date;  // "yyyy-MM-dd"
  QString motivational_message;
  QString updated_at;  // "2025-03-04T18:22:10.123Z"
  // The best streak ever ("longestStreak"); a file written before it was
  // kept reads as the streak itself.
  int64_t longest_streak = 0;

  bool operator==(const WidgetSnapshot&) const = default;
};

inline constexpr const char* kSnapshotFileName = "widget-snapshot.json";

// Compact JSON, keys in byte order, "lastReviewDate" only when present.
QByteArray encode_snapshot(const WidgetSnapshot& snapshot);
// None when a required key is missing, a value has the wrong type or the
// text is not a bounded JSON object; unknown keys are ignored.
std::optional<WidgetSnapshot> decode_snapshot(const QByteArray& bytes);

// The snapshot in `container`; none when absent, oversized or damaged.
std::optional<WidgetSnapshot> read_snapshot(const QString& container);
// The snapshot in the shared container, if there is one.
std::optional<WidgetSnapshot> read_snapshot();

// Replaces the snapshot file atomically (owner-only). The error text when
// the container is missing or the write fails; the earlier file then stays.
std::optional<QString> write_snapshot(const WidgetSnapshot& snapshot);

}  // namespace travik::widgets
