// What one load publishes to QML, built once from its snapshot: the day
// lists as DailyReviewStat values, the heatmap's counts, the ring slices and
// the leaderboard's rows. Built on the load's worker; the main thread only
// takes the lists over.
#pragma once

#include <QVariantList>

#include "stats_loading.h"

namespace travik::features::insights {

struct PublishedStats {
  QVariantList review_history;
  QVariantList heatmap_history;
  QVariantList heatmap_counts;
  QVariantList rating_slices;
  QVariantList state_slices;
  bool shows_distributions = false;
  QVariantList leaderboard;  // the first five of the ranking
};

PublishedStats published_stats(const StatsSnapshot& snapshot);

// A load's snapshot with its lists.
struct PreparedStats {
  StatsSnapshot snapshot;
  PublishedStats lists;
};

// gather_stats, then the lists of its snapshot.
CoreResult<PreparedStats> prepare_stats(StatsCore& core, const std::string& user_id,
                                        const std::optional<std::string>& scope, int days, int64_t today);

}  // namespace travik::features::insights
