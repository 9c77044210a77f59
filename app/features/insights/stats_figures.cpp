/*
 * Computes the headline numbers and their texts from review rows and raw durations.
 * retention_percent is the shared base of the band and the text, so a shown percent and its colour
 * come from the same truncated integer. A fraction that is not finite passes through as an empty
 * optional, which each caller turns into its own fallback.
 */
#include "stats_figures.h"

#include <cmath>
#include <limits>

namespace travik::features::insights {

RangeTotals range_totals(std::span<const facade::FfiReviewStats> rows) {
  RangeTotals totals;
  int64_t passes = 0;
  for (const auto& row : rows) {
    totals.total_reviews += row.count;
    passes += row.pass_count;
  }
  // Without reviews the division would be 0/0, so the default 0.0 stays.
  if (totals.total_reviews != 0) {
    totals.average_retention = static_cast<double>(passes) / static_cast<double>(totals.total_reviews);
  }
  return totals;
}

std::optional<int> retention_percent(double fraction) {
  if (!std::isfinite(fraction)) return std::nullopt;
  const double percent = fraction * 100.0;
  // 0.57 * 100.0 comes out just under 57 in binary, and the nudge lifts it over before truncation;
  // copysign pushes negative values away from zero too.
  const double truncated = std::trunc(percent + std::copysign(1e-9, percent));
  // Casting a double outside int's range is undefined, so both ends saturate first.
  if (truncated >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (truncated <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(truncated);
}

RetentionBand retention_band(double fraction) {
  auto percent = retention_percent(fraction);
  if (!percent) return RetentionBand::neutral;
  if (*percent >= 80) return RetentionBand::success;
  if (*percent < 60) return RetentionBand::danger;
  return RetentionBand::warning;
}

std::string retention_text(double fraction) {
  auto percent = retention_percent(fraction);
  if (!percent) return "\u2014";
  return std::to_string(*percent) + "%";
}

std::string format_duration(int64_t ms) {
  // Rounding comes before the split into hours, so 3,570,000 ms (59.5 minutes) becomes 60 and
  // reads "1h", not "60m".
  const long long minutes = std::llround(static_cast<double>(ms) / 60000.0);
  if (minutes >= 60 || minutes <= -60) {
    const long long hours = minutes / 60;
    const long long rest = minutes % 60;
    if (rest != 0) return std::to_string(hours) + "h " + std::to_string(rest) + "m";
    return std::to_string(hours) + "h";
  }
  return std::to_string(minutes) + "m";
}

}  // namespace travik::features::insights
