// The few core operations the insights tab uses beyond the statistics. The
// application passes the facade behind it (FacadeInsightsCore); tests pass a
// fake. Every call may run on a worker thread; the labelling step blocks
// until the model has answered.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/facade/ai_provider_types.h"
#include "core/facade/audit_types.h"
#include "core/facade/deck_types.h"
#include "core/facade/kb_index_types.h"
#include "core/facade/scheduling_types.h"
#include "stats_core.h"

namespace travik::features::insights {

class InsightsCore {
 public:
  virtual ~InsightsCore() = default;

  // False while no database is open.
  virtual bool available() const = 0;
  // Every deck of the user, in the core's order.
  virtual CoreResult<std::vector<facade::FfiDeck>> decks(const std::string& user_id) = 0;
  virtual CoreResult<facade::FfiRetentionForecast> retention_forecast(const std::string& user_id,
                                                                      const std::optional<std::string>& deck_id,
                                                                      uint32_t horizon_days, int64_t now_unix) = 0;
  virtual CoreResult<facade::FfiKbIndexStatus> kb_index_status(const std::string& user_id) = 0;
  // The topic and question-type groupings of the indexed cards, the
  // `formula_limit` hardest formula cards and the scope's index status,
  // read together.
  virtual CoreResult<facade::FfiTileInsights> tile_insights(const std::string& user_id,
                                                            const std::optional<std::string>& scope,
                                                            int32_t formula_limit) = 0;
  virtual CoreResult<facade::FfiWeakSpotsReport> weak_spots(const std::string& user_id) = 0;
  // One labelling step over the whole library.
  virtual CoreResult<facade::FfiKbIndexStepResult> kb_index_run_step(const std::string& user_id,
                                                                     const facade::FfiAiProviderConfig& config) = 0;
};

}  // namespace travik::features::insights
