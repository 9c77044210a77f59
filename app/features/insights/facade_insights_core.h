// InsightsCore over the application's facade, read afresh at each call.
// Plain C++, so the insights benchmark runs the same reads.
#pragma once

#include "facade_call.h"
#include "insights_core.h"

namespace travik::features::insights {

// Implements the insights operations on whatever database is open at the moment of the call. It
// stores the source function rather than a facade, so a database opened, closed or replaced later
// is picked up without rebuilding this object. available() asks the source once and a following
// call asks it again; the database may close in between, so callers still have to handle the
// failure result even after available() returned true.
class FacadeInsightsCore final : public InsightsCore {
 public:
  explicit FacadeInsightsCore(DatabaseSource core) : core_(std::move(core)) {}

  bool available() const override { return core_ && core_(); }
  CoreResult<std::vector<facade::FfiDeck>> decks(const std::string& user_id) override;
  CoreResult<facade::FfiRetentionForecast> retention_forecast(const std::string& user_id,
                                                              const std::optional<std::string>& deck_id,
                                                              uint32_t horizon_days, int64_t now_unix) override;
  CoreResult<facade::FfiKbIndexStatus> kb_index_status(const std::string& user_id) override;
  CoreResult<facade::FfiTileInsights> tile_insights(const std::string& user_id, const std::optional<std::string>& scope,
                                                    int32_t formula_limit) override;
  CoreResult<facade::FfiWeakSpotsReport> weak_spots(const std::string& user_id) override;
  CoreResult<facade::FfiKbIndexStepResult> kb_index_run_step(const std::string& user_id,
                                                             const facade::FfiAiProviderConfig& config) override;

 private:
  DatabaseSource core_;
};

}  // namespace travik::features::insights
