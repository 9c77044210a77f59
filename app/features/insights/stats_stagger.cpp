/*
 * Computes each section's entrance index from two visibility flags, s and g being the shifts they
 * cause.
 */
#include "stats_stagger.h"

namespace travik::features::insights {

StaggerIndices stagger_indices(bool shows_struggling, bool shows_distributions) {
  const int s = shows_struggling ? 1 : 0;
  const int g = shows_distributions ? 1 : 0;
  // With both flags set, rating is 5, state 6 and heatmap 7; with neither, heatmap takes 4, the
  // index rating also holds.
  return StaggerIndices{.header = 0,
                        .struggling = 1,
                        .range = 1 + s,
                        .tiles = 2 + s,
                        .review_activity = 3 + s,
                        .rating = 4 + s,
                        .state = 5 + s,
                        .heatmap = 4 + s + 2 * g,
                        .leaderboard = 5 + s + 2 * g,
                        .footer = 6 + s + 2 * g};
}

}  // namespace travik::features::insights
