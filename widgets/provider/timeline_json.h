// The timeline as JSON, for `travik-widgets --print-timeline`.
#pragma once

#include <QByteArray>
#include <QString>

#include "widget_timeline.h"

namespace travik::widgets {

QByteArray timeline_json(const QString& kind, const QString& deck_id, const WidgetTimeline& timeline);

}  // namespace travik::widgets
