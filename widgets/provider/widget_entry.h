// What a widget draws at one moment: the figures from the application's
// snapshot (or the sample figures when there is none), the chosen deck's due
// count, and the mascot's mood for that moment.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

#include "widgets/shared/widget_snapshot.h"

namespace travik::widgets {

inline constexpr const char* kStudyWidgetKind = "TravikWidget";
inline constexpr const char* kMoodWidgetKind = "TravikMinimalWidget";
inline constexpr const char* kWaitingMessage = "Your cards are waiting!";

struct TravikEntry {
  QDateTime date;
  int64_t streak = 0;
  int64_t gems = 0;
  int64_t cards_due = 0;
  QString mood;
  QString mood_icon_name;
  QString motivational_message;
  std::optional<QString> last_review_date;
  QString updated_at;
  int64_t longest_streak = 0;  // the "Best" figure

  bool operator==(const TravikEntry&) const = default;
};

// The sample entry the widget gallery shows before any data: 14 / 210 / 8.
TravikEntry placeholder_entry(const QDateTime& date);

// What entries are made from: the snapshot and the chosen deck's due count,
// as the files hold them at one moment.
struct EntrySource {
  std::optional<WidgetSnapshot> snapshot;
  std::optional<int64_t> deck_due;  // none for all decks or a deck no longer listed
};

// Reads the snapshot and, for a non-empty deck id, the deck list afresh.
EntrySource read_entry_source(const std::optional<QString>& deck_id);
// The snapshot's figures as they stand at `date` (a lapsed streak reads 0)
// and its line, unless that streak has lapsed since it was written: then,
// as without a line, kWaitingMessage.
TravikEntry entry_from(const QDateTime& date, const EntrySource& source);
// entry_from(date, read_entry_source(deck_id)).
TravikEntry make_entry(const QDateTime& date, const std::optional<QString>& deck_id);

// The mascot's mood at `date` for a last review day ("yyyy-MM-dd") and a
// streak. Days since the review are counted in calendar days, so a span
// across a daylight-saving change is not shortened.
QString mood_for_entry(const std::optional<QString>& last_review_day, int64_t streak, const QDateTime& date);

// "travik-<mood>" for the 24 mood words, "travik-happy" for anything else.
QString mood_image_name(const QString& mood);

}  // namespace travik::widgets
