// StatsCore over the application's facade, read afresh at each call. Plain
// C++, so the statistics benchmark runs the same reads.
#pragma once

#include <functional>
#include <memory>

#include "facade_call.h"
#include "stats_core.h"

namespace travik::features::insights {

// Implements the statistics reads on the database that is open when a call is made. The
// constructor takes a source function and keeps it for the object's life; the facade it returns is
// held only during a call, so this object doesn't keep a closed database alive. available() is
// false both for an empty source function and for one that returns null. Its answer can be
// outdated by the next call, which asks the source again and reports a missing database as an
// error result.
class FacadeStatsCore final : public StatsCore {
 public:
  explicit FacadeStatsCore(DatabaseSource core) : core_(std::move(core)) {}

  bool available() const override { return core_ && core_(); }
  CoreResult<std::vector<facade::FfiReviewStats>> review_stats(const std::string& user_id,
                                                               const std::optional<std::string>& scope,
                                                               const DayWindow& window) override;
  CoreResult<facade::FfiRangeStatistics> range_statistics(const std::string& user_id,
                                                          const std::optional<std::string>& scope,
                                                          const DayWindow& window) override;
  CoreResult<facade::FfiUserStats> user_stats(const std::string& user_id) override;
  CoreResult<std::vector<facade::FfiCardTime>> card_time_ranking(const std::string& user_id,
                                                                 const std::optional<std::string>& scope,
                                                                 int32_t limit) override;
  CoreResult<std::vector<facade::FfiCardStateCount>> card_state_distribution(
      const std::string& user_id, const std::optional<std::string>& scope) override;
  CoreResult<facade::FfiWeakSpotsReport> weak_spots(const std::string& user_id) override;
  CoreResult<std::string> strip_card_html(const std::string& html) override;

 private:
  DatabaseSource core_;
};

}  // namespace travik::features::insights
