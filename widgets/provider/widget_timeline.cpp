#include "widget_timeline.h"

namespace travik::widgets {

std::vector<QDateTime> timeline_dates(const QDateTime& now) {
  std::vector<QDateTime> dates{now};
  // The next moment strictly after now whose minute is 0.
  QDateTime hour_start = now;
  hour_start.setTime(QTime(now.time().hour(), 0));
  const QDateTime next_hour = hour_start.addSecs(3600);
  for (int i = 0; i < 6; ++i) {
    const QDateTime date = next_hour.addSecs(3600LL * i);
    if (date.isValid()) dates.push_back(date);
  }
  return dates;
}

WidgetTimeline make_timeline(const QDateTime& now, const std::optional<QString>& deck_id) {
  WidgetTimeline timeline;
  // The files are read once: every entry shows the same figures.
  const EntrySource source = read_entry_source(deck_id);
  for (const auto& date : timeline_dates(now)) timeline.entries.push_back(entry_from(date, source));
  timeline.reload_after = timeline.entries.back().date;
  return timeline;
}

}  // namespace travik::widgets
