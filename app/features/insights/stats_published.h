// What one load publishes to QML, built once from its snapshot: the day
// lists as DailyReviewStat values, the heatmap's counts, the ring slices and
// the leaderboard's rows. The main thread's whole share of a load.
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

}  // namespace travik::features::insights
