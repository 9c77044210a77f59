/*
 * Derives streak and activity figures from per-day entries, leaving the input unchanged.
 * activity_summary joins active_days and best_run_days into one line, and neither needs the
 * entries in order.
 */
#include "streak_block.h"

#include <algorithm>

namespace travik::features::insights {

namespace {

std::string days(int count) { return std::to_string(count) + (count == 1 ? " day" : " days"); }

}  // namespace

int64_t reviews_today(const std::vector<StatDay>& heatmap, int64_t today) {
  const auto found = std::find_if(heatmap.begin(), heatmap.end(), [today](const StatDay& d) { return d.day == today; });
  return found == heatmap.end() ? 0 : found->count;
}

bool streak_at_risk(int64_t streak, int64_t reviews_today) { return streak > 0 && reviews_today == 0; }

int active_days(const std::vector<StatDay>& history) {
  return static_cast<int>(std::count_if(history.begin(), history.end(), [](const StatDay& d) { return d.count >= 1; }));
}

int best_run_days(const std::vector<StatDay>& history) {
  std::vector<int64_t> active;
  for (const auto& d : history) {
    if (d.count >= 1) active.push_back(d.day);
  }
  // Sorting puts neighbouring days side by side, and dropping repeats matters because a difference
  // of 0 would restart the run.
  std::sort(active.begin(), active.end());
  active.erase(std::unique(active.begin(), active.end()), active.end());
  int best = active.empty() ? 0 : 1;
  int run = best;
  for (size_t i = 1; i < active.size(); ++i) {
    // Days 3, 4, 7, 8, 9 give runs of 1, 2, 1, 2, 3, so the best is 3.
    run = active[i] - active[i - 1] == 1 ? run + 1 : 1;
    best = std::max(best, run);
  }
  return best;
}

std::optional<std::string> activity_summary(const std::vector<StatDay>& history) {
  const int active = active_days(history);
  // Past this point at least one day is active, so the best run is 1 or more.
  if (active == 0) return std::nullopt;
  const std::string count = std::to_string(active);
  return count + (active == 1 ? " active day" : " active days") + " in this range \u00b7 best run " +
         days(best_run_days(history));
}

}  // namespace travik::features::insights
