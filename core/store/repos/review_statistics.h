// The figures the statistics screen reads from the review log. Answer times
// are capped at two minutes per review in every time figure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace travik::store {

// Study time over a window.
struct TimeStats {
  int64_t total_ms = 0;          // sum of the capped answer times
  double avg_ms_per_card = 0.0;  // average capped answer time of one review
  double avg_ms_per_day = 0.0;   // total_ms over the span in days
  double reviews_per_day = 0.0;  // reviews over the span in days
  int32_t busiest_hour = -1;     // UTC hour (0-23) with most reviews; -1 when none

  bool operator==(const TimeStats&) const = default;
};

// One card of the answer-time ranking.
struct CardTime {
  std::string card_id;
  std::string front;  // front_content exactly as stored
  int64_t total_ms = 0;
  double avg_ms = 0.0;

  bool operator==(const CardTime&) const = default;
};

struct RatingCount {
  std::string rating;
  int64_t count = 0;

  bool operator==(const RatingCount&) const = default;
};

// One UTC day of review figures.
struct ReviewStats {
  std::string date;  // "YYYY-MM-DD"
  int32_t count = 0;
  double avg_ease = 2.5;  // average ease_factor_after; 2.5 when the day has none
  int32_t pass_count = 0;

  bool operator==(const ReviewStats&) const = default;
};

// The day history, study time and ratings of one window, read together.
struct RangeFigures {
  std::vector<ReviewStats> days;
  TimeStats time;
  std::vector<RatingCount> ratings;  // exactly "again", "hard", "good", "easy"

  bool operator==(const RangeFigures&) const = default;
};

// Every time figure counts an answer as at most this long.
inline constexpr int64_t kAnswerTimeCapMs = 120000;

}  // namespace travik::store
