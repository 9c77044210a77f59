// What the streak card draws, as the map StreakCard.qml takes: tier, next
// tier hint, unit, the 30-day strip, its caption and the spoken summary.
// The dashboard and the insights tab show the same card from their own
// figures.
#pragma once

#include <QVariantMap>
#include <chrono>
#include <cstdint>
#include <vector>

#include "dashboard_records.h"

namespace travik::features::dashboard {

QVariantMap streak_card_info(int64_t streak, int64_t longest, const std::vector<HeatmapDay>& heatmap,
                             std::chrono::year_month_day today);

}  // namespace travik::features::dashboard
