// The widget's timeline: an entry for now and one for each of the next six
// full hours, to be asked again after the last of them.
#pragma once

#include <QDateTime>
#include <optional>
#include <vector>

#include "widget_entry.h"

namespace travik::widgets {

struct WidgetTimeline {
  std::vector<TravikEntry> entries;
  QDateTime reload_after;
};

// The dates only: now, then the next six full hours.
std::vector<QDateTime> timeline_dates(const QDateTime& now);

WidgetTimeline make_timeline(const QDateTime& now, const std::optional<QString>& deck_id);

}  // namespace travik::widgets
