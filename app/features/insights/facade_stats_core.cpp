/*
 * Answers the statistics reads by forwarding them to the database facade through with_facade. That
 * helper obtains the facade afresh for the call, holds it until the call returns, and converts a
 * missing database or a facade error into a text result. The methods add no caching, and most
 * differ only in the facade call they make.
 */
#include "facade_stats_core.h"

#include "facade_call.h"

namespace travik::features::insights {

CoreResult<std::vector<facade::FfiReviewStats>> FacadeStatsCore::review_stats(const std::string& user_id,
                                                                              const std::optional<std::string>& scope,
                                                                              const DayWindow& window) {
  return with_facade(core_, [&](facade::TravikDatabase& db) {
    // The window is passed as first day, then today; swapping the two would turn the range around.
    return db.get_review_stats_scoped(user_id, scope, window.first_day, window.today);
  });
}

CoreResult<facade::FfiRangeStatistics> FacadeStatsCore::range_statistics(const std::string& user_id,
                                                                         const std::optional<std::string>& scope,
                                                                         const DayWindow& window) {
  return with_facade(core_, [&](facade::TravikDatabase& db) {
    // Takes the same two bounds as review_stats, so one DayWindow gives both reads the same days.
    return db.get_range_statistics(user_id, scope, window.first_day, window.today);
  });
}

CoreResult<facade::FfiUserStats> FacadeStatsCore::user_stats(const std::string& user_id) {
  return with_facade(core_, [&](facade::TravikDatabase& db) { return db.get_user_stats(user_id); });
}

CoreResult<std::vector<facade::FfiCardTime>> FacadeStatsCore::card_time_ranking(const std::string& user_id,
                                                                                const std::optional<std::string>& scope,
                                                                                int32_t limit) {
  return with_facade(core_,
                     [&](facade::TravikDatabase& db) { return db.get_card_time_ranking(user_id, scope, limit); });
}

CoreResult<std::vector<facade::FfiCardStateCount>> FacadeStatsCore::card_state_distribution(
    const std::string& user_id, const std::optional<std::string>& scope) {
  return with_facade(core_, [&](facade::TravikDatabase& db) { return db.get_card_state_distribution(user_id, scope); });
}

CoreResult<facade::FfiWeakSpotsReport> FacadeStatsCore::weak_spots(const std::string& user_id) {
  // await blocks until the report is ready, so this belongs on a worker rather than the UI thread.
  return with_facade(core_, [&](facade::TravikDatabase& db) { return db.get_weak_spots(user_id).await(); });
}

CoreResult<std::string> FacadeStatsCore::strip_card_html(const std::string& html) {
  // Even this plain text conversion goes through the facade, and so fails while no database is
  // open.
  return with_facade(core_, [&](facade::TravikDatabase& db) { return db.strip_card_html(html); });
}

}  // namespace travik::features::insights
