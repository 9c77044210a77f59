// The headline figures of the statistics screen: the range's totals, the
// retention percent with its colour band, and the duration text that the
// TIME tile and the time leaderboard share.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/facade/statistics_types.h"

namespace travik::features::insights {

struct RangeTotals {
  int64_t total_reviews = 0;
  double average_retention = 0.0;  // share of answers not "again", 0..1; 0 without reviews
};
RangeTotals range_totals(std::span<const facade::FfiReviewStats> rows);

// The whole percent of a retention fraction, truncated after a tolerance of
// 1e-9 so that 0.57 reads 57, not 56; none for a value that is not finite.
std::optional<int> retention_percent(double fraction);
enum class RetentionBand { success, warning, danger, neutral };
// success from 80, danger below 60, warning between; neutral when not finite.
RetentionBand retention_band(double fraction);
// "57%", or "—" when not finite.
std::string retention_text(double fraction);

// Milliseconds as "0m", "45m", "1h", "1h 30m", "24h": minutes rounded half
// away from zero, hours never folded into days.
std::string format_duration(int64_t ms);

}  // namespace travik::features::insights
