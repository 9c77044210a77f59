// The entrance order of the statistics page's sections. The struggling
// section and the two distribution cards move what follows them; a hidden
// time leaderboard keeps its slot, so the footer's index does not move.
#pragma once

namespace travik::features::insights {

struct StaggerIndices {
  int header = 0;
  int struggling = 1;
  int range = 1;
  int tiles = 2;
  int review_activity = 3;
  int rating = 4;
  int state = 5;
  int heatmap = 4;
  int leaderboard = 5;
  int footer = 6;

  bool operator==(const StaggerIndices&) const = default;
};

StaggerIndices stagger_indices(bool shows_struggling, bool shows_distributions);

}  // namespace travik::features::insights
