// Facade records of the scheduling operations: interval previews, the
// weight fit, the retention forecast and the per-card memory snapshot.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/srs/forecast.h"
#include "core/store/services/sky_service.h"

namespace travik::facade {

// What each rating button shows ("1m", "10m", "3d", ...).
struct FfiIntervalPreview {
  std::string again;
  std::string hard;
  std::string good;
  std::string easy;

  bool operator==(const FfiIntervalPreview&) const = default;
};

struct FfiOptimizeResult {
  std::vector<double> parameters;  // the 21 fitted weights
  double initial_loss = 0.0;
  double final_loss = 0.0;
  int32_t epochs_run = 0;    // update steps performed
  int32_t review_count = 0;  // training records used

  bool operator==(const FfiOptimizeResult&) const = default;
};

struct FfiForecastPoint {
  uint32_t day_offset = 0;
  double avg_retention = 0.0;
  uint32_t cards_below_threshold = 0;

  bool operator==(const FfiForecastPoint&) const = default;
};

struct FfiGoalProjection {
  std::string target_date;
  double projected_retention_at_target = 0.0;
  bool on_track = false;
  uint32_t required_reviews_per_day = 0;

  bool operator==(const FfiGoalProjection&) const = default;
};

struct FfiRetentionForecast {
  std::vector<FfiForecastPoint> points;
  std::vector<std::string> at_risk_card_ids;
  double threshold = 0.0;
  std::optional<FfiGoalProjection> goal;

  bool operator==(const FfiRetentionForecast&) const = default;
};

// One card of the memory sky.
struct FfiCardRetention {
  std::string card_id;
  std::string deck_id;
  double retrievability = 0.0;
  double forgetting = 0.0;
  double stability = 0.0;
  double difficulty = 0.0;
  int32_t lapses = 0;
  bool is_new = false;

  bool operator==(const FfiCardRetention&) const = default;
};

FfiRetentionForecast to_ffi(const srs::RetentionForecast& forecast);
FfiCardRetention to_ffi(const store::SkyStar& star);

}  // namespace travik::facade
