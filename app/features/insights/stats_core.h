// The few core operations the statistics screen uses. The application passes
// the facade behind it (FacadeStatsCore); tests pass a fake. Every call may
// run on a worker thread.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "core/facade/audit_types.h"
#include "core/facade/statistics_types.h"
#include "core/facade/types.h"

namespace travik::features::insights {

// Failures carry the text the user sees.
template <class T>
using CoreResult = std::expected<T, std::string>;

// A window of local days, "yyyy-MM-dd" each: from `first_day` (none: the
// whole history) through `today`.
struct DayWindow {
  std::optional<std::string> first_day;
  std::string today;

  bool operator==(const DayWindow&) const = default;
};

class StatsCore {
 public:
  virtual ~StatsCore() = default;

  // False while no database is open.
  virtual bool available() const = 0;
  // The days with reviews of the window.
  virtual CoreResult<std::vector<facade::FfiReviewStats>> review_stats(const std::string& user_id,
                                                                       const std::optional<std::string>& scope,
                                                                       const DayWindow& window) = 0;
  // The days, study time and ratings of the window, read in one pass.
  virtual CoreResult<facade::FfiRangeStatistics> range_statistics(const std::string& user_id,
                                                                  const std::optional<std::string>& scope,
                                                                  const DayWindow& window) = 0;
  virtual CoreResult<facade::FfiUserStats> user_stats(const std::string& user_id) = 0;
  // The whole history of the scope, most answer time first, at most `limit`.
  virtual CoreResult<std::vector<facade::FfiCardTime>> card_time_ranking(const std::string& user_id,
                                                                         const std::optional<std::string>& scope,
                                                                         int32_t limit) = 0;
  virtual CoreResult<std::vector<facade::FfiCardStateCount>> card_state_distribution(
      const std::string& user_id, const std::optional<std::string>& scope) = 0;
  virtual CoreResult<facade::FfiWeakSpotsReport> weak_spots(const std::string& user_id) = 0;
  // The text a reader sees of card HTML.
  virtual CoreResult<std::string> strip_card_html(const std::string& html) = 0;
};

}  // namespace travik::features::insights
