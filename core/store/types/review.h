// One answer in the review log.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace travik {

struct Review {
  std::string id;
  std::string card_id;
  std::string user_id;
  std::string rating;  // "again", "hard", "good" or "easy"
  std::optional<double> ease_factor_before;
  std::optional<double> ease_factor_after;
  std::optional<int32_t> interval_before;  // days
  std::optional<int32_t> interval_after;   // days
  int32_t duration_ms = 0;
  std::optional<std::string> reviewed_at;

  bool operator==(const Review&) const = default;
};

}  // namespace travik
