// The map's records as the values QML reads: colours, the browser's
// hand-off map and the detail sheet's map.
#pragma once

#include <QColor>
#include <QString>
#include <QVariantMap>

#include "map_records.h"
#include "map_view_rules.h"

namespace travik::features::knowledge_map {

QColor q_color(const HeatColor& color);
// "none", "name", "nameAndCount" or "nameCountAndWeak".
QString bubble_label_name(BubbleLabel label);
// Everything the detail sheet shows, worded.
QVariantMap detail_map(const ClusterDetail& detail);

}  // namespace travik::features::knowledge_map
