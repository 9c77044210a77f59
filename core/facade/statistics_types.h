// The statistics screen's records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/facade/types.h"

namespace travik::facade {

// One day of review figures.
struct FfiReviewStats {
  std::string date;  // "YYYY-MM-DD"
  int32_t count = 0;
  double avg_ease = 0.0;
  int32_t pass_count = 0;  // answers other than "again"

  bool operator==(const FfiReviewStats&) const = default;
};

struct FfiTimeStats {
  int64_t total_ms = 0;
  double avg_ms_per_card = 0.0;
  double avg_ms_per_day = 0.0;
  double reviews_per_day = 0.0;
  int32_t busiest_hour = -1;  // 0-23, or -1 without reviews

  bool operator==(const FfiTimeStats&) const = default;
};

struct FfiRatingCount {
  std::string rating;
  int64_t count = 0;

  bool operator==(const FfiRatingCount&) const = default;
};

// The day history, study time and ratings of one window.
struct FfiRangeStatistics {
  std::vector<FfiReviewStats> days;
  FfiTimeStats time;
  std::vector<FfiRatingCount> ratings;

  bool operator==(const FfiRangeStatistics&) const = default;
};

struct FfiCardStateCount {
  FfiCardState state = FfiCardState::New;
  int64_t count = 0;

  bool operator==(const FfiCardStateCount&) const = default;
};

struct FfiCardTime {
  std::string card_id;
  std::string front;
  int64_t total_ms = 0;
  double avg_ms = 0.0;

  bool operator==(const FfiCardTime&) const = default;
};

}  // namespace travik::facade
