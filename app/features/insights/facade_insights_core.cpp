/*
 * Answers the insights tab's reads and its labelling step by forwarding them to the database
 * facade. Each method goes through with_facade, which fetches the current facade, fails with a
 * fixed text when there is none, and turns a facade error into display text. No result is kept
 * between calls.
 */
#include "facade_insights_core.h"

namespace travik::features::insights {

using facade::TravikDatabase;

CoreResult<std::vector<facade::FfiDeck>> FacadeInsightsCore::decks(const std::string& user_id) {
  // The deck list is taken out of the dashboard data; the rest of that result is discarded.
  auto data = with_facade(core_, [&](TravikDatabase& db) { return db.get_dashboard_data(user_id); });
  if (!data) return std::unexpected(data.error());
  return std::move(data->decks);
}

CoreResult<facade::FfiRetentionForecast> FacadeInsightsCore::retention_forecast(
    const std::string& user_id, const std::optional<std::string>& deck_id, uint32_t horizon_days, int64_t now_unix) {
  return with_facade(
      core_, [&](TravikDatabase& db) { return db.get_retention_forecast(user_id, deck_id, horizon_days, now_unix); });
}

CoreResult<facade::FfiKbIndexStatus> FacadeInsightsCore::kb_index_status(const std::string& user_id) {
  return with_facade(core_, [&](TravikDatabase& db) { return db.kb_index_status(user_id); });
}

CoreResult<facade::FfiTileInsights> FacadeInsightsCore::tile_insights(const std::string& user_id,
                                                                      const std::optional<std::string>& scope,
                                                                      int32_t formula_limit) {
  return with_facade(core_, [&](TravikDatabase& db) { return db.get_tile_insights(user_id, scope, formula_limit); });
}

CoreResult<facade::FfiWeakSpotsReport> FacadeInsightsCore::weak_spots(const std::string& user_id) {
  // await blocks the calling thread inside the lambda, while with_facade's shared pointer keeps
  // the database alive.
  return with_facade(core_, [&](TravikDatabase& db) { return db.get_weak_spots(user_id).await(); });
}

CoreResult<facade::FfiKbIndexStepResult> FacadeInsightsCore::kb_index_run_step(
    const std::string& user_id, const facade::FfiAiProviderConfig& config) {
  // nullopt names no single deck, so the step covers the whole library.
  return with_facade(core_,
                     [&](TravikDatabase& db) { return db.kb_index_run_step(user_id, std::nullopt, config).await(); });
}

}  // namespace travik::features::insights
