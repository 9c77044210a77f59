/*
 * Joins the friends list with the per-friend day counts by id, sums the rows that fall in the
 * week, then sorts and cuts the list. Walking the friends list, not the map, gives ties their
 * order and ignores counts of people not in it.
 */
#include "friends_week.h"

#include <algorithm>

namespace travik::features::dashboard {
namespace {

constexpr size_t kShown = 5;

int64_t week_total(const std::vector<FriendDayCount>& rows, const std::set<std::string>& week_keys) {
  int64_t total = 0;
  for (const auto& row : rows) {
    // Dates are matched as exact key strings, so both sides need the same format.
    if (week_keys.contains(row.review_date)) total += row.review_count;
  }
  return total;
}

}  // namespace

std::vector<FriendStatSummary> top_friends_this_week(const std::vector<FriendEntry>& friends,
                                                     const std::map<std::string, std::vector<FriendDayCount>>& counts,
                                                     const std::set<std::string>& week_keys) {
  std::vector<FriendStatSummary> summaries;
  for (const auto& friend_entry : friends) {
    const auto rows = counts.find(friend_entry.id);
    if (rows == counts.end()) continue;
    const int64_t total = week_total(rows->second, week_keys);
    if (total > 0) summaries.push_back({friend_entry.id, friend_entry.handle, total});
  }
  std::stable_sort(summaries.begin(), summaries.end(),
                   [](const auto& a, const auto& b) { return a.total_7d > b.total_7d; });
  // The size check matters: resize on a shorter list would pad it with blank entries.
  if (summaries.size() > kShown) summaries.resize(kShown);
  return summaries;
}

}  // namespace travik::features::dashboard
