// The home screen's records: every deck with its figures, the user's game
// statistics, today's activity and the streak warning, and in the full form
// a year of daily review counts and the coming week's due counts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/facade/deck_types.h"
#include "core/facade/types.h"

namespace travik::facade {

struct FfiHeatmapDay {
  std::string date;  // "YYYY-MM-DD"
  int32_t count = 0;

  bool operator==(const FfiHeatmapDay&) const = default;
};

struct FfiForecastDay {
  std::string date;  // "YYYY-MM-DD"
  int32_t count = 0;

  bool operator==(const FfiForecastDay&) const = default;
};

// What the home screen needs for its first paint.
struct FfiDashboardCritical {
  std::vector<FfiDeck> decks;
  FfiUserStats stats;
  int32_t total_due = 0;
  int32_t total_new = 0;
  double retention_pct = 0.0;
  int32_t studied_today = 0;
  std::optional<std::string> streak_at_risk_message;

  bool operator==(const FfiDashboardCritical&) const = default;
};

struct FfiDashboardData {
  std::vector<FfiDeck> decks;
  FfiUserStats stats;
  int32_t total_due = 0;
  int32_t total_new = 0;
  double retention_pct = 0.0;
  int32_t studied_today = 0;
  std::vector<FfiHeatmapDay> heatmap;    // 365 UTC days, oldest first
  std::vector<FfiForecastDay> forecast;  // the 7 local days after today
  std::optional<std::string> streak_at_risk_message;

  bool operator==(const FfiDashboardData&) const = default;
};

}  // namespace travik::facade
