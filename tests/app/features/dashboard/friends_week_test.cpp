/*
 * Checks the weekly ranking of friends: daily counts are summed over a given set of day keys, and
 * the largest totals come first. The week is passed in as fixed dates, so the results do not
 * depend on the day the tests run.
 */
#include "app/features/dashboard/friends_week.h"

#include <gtest/gtest.h>

namespace travik::features::dashboard {
namespace {

const std::set<std::string> kWeek = {"2024-05-04", "2024-05-05", "2024-05-06", "2024-05-07",
                                     "2024-05-08", "2024-05-09", "2024-05-10"};

TEST(FriendsWeek, SumsOnlyRowsDatedInTheLastSevenDays) {
  // Sparse, unsorted rows over a month: 4 + 6 fall in the week, 50 and 7 do not.
  const std::map<std::string, std::vector<FriendDayCount>> counts = {
      {"f", {{"2024-05-09", 4}, {"2024-04-20", 50}, {"2024-05-03", 7}, {"2024-05-04", 6}}}};
  // 2024-05-03 is the day just before the first key and 2024-05-04 is the first key itself, so
  // both sides of the edge are covered.
  const auto top = top_friends_this_week({{"f", "fay"}}, counts, kWeek);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0], (FriendStatSummary{"f", "fay", 10}));
}

TEST(FriendsWeek, TopFiveLargestFirstTiesInListOrder) {
  const int64_t totals[] = {9, 3, 9, 1, 4, 2, 5};
  std::vector<FriendEntry> friends;
  std::map<std::string, std::vector<FriendDayCount>> counts;
  for (int i = 0; i < 7; ++i) {
    const std::string id = "f" + std::to_string(i);
    friends.push_back({id, "h" + std::to_string(i)});
    counts[id] = {{"2024-05-10", totals[i]}};
  }
  friends.push_back({"quiet", "q"});  // no counts at all
  counts["idle"] = {{"2024-05-10", 0}};
  friends.push_back({"idle", "i"});  // total 0
  std::vector<std::string> ids;
  for (const auto& s : top_friends_this_week(friends, counts, kWeek)) ids.push_back(s.id);
  // f0 and f2 tie at 9 and keep their list order, then come 5, 4 and 3. f5 with 2 and f3 with 1
  // fall past the fifth place.
  EXPECT_EQ(ids, (std::vector<std::string>{"f0", "f2", "f6", "f4", "f1"}));
}

}  // namespace
}  // namespace travik::features::dashboard
