// Friends' review totals for "this week": the five friends with the most
// reviews over the last seven local days.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace travik::features::dashboard {

struct FriendEntry {
  std::string id;
  std::string handle;
};

// One day of a friend's reviews as the backend reports it: rows are sparse
// (days without reviews are missing), unsorted and may reach further back
// than a week.
struct FriendDayCount {
  std::string review_date;  // day key
  int64_t review_count = 0;
};

struct FriendStatSummary {
  std::string id;
  std::string handle;
  int64_t total_7d = 0;

  bool operator==(const FriendStatSummary&) const = default;
};

// Sums each friend's rows dated on one of `week_keys` (the last seven local
// day keys, today included), drops friends with no reviews, orders by total
// (largest first, ties in friends-list order) and keeps five.
std::vector<FriendStatSummary> top_friends_this_week(const std::vector<FriendEntry>& friends,
                                                     const std::map<std::string, std::vector<FriendDayCount>>& counts,
                                                     const std::set<std::string>& week_keys);

}  // namespace travik::features::dashboard
