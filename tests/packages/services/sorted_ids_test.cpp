#include "core/packages/services/sorted_ids.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace travik::packages {
namespace {

TEST(SortedIds, HandsOutDistinctVersion4IdsInAscendingOrder) {
  SortedIds ids(500);
  std::vector<std::string> taken;
  for (int i = 0; i < 500; ++i) taken.push_back(ids.next());
  EXPECT_TRUE(std::is_sorted(taken.begin(), taken.end()));
  EXPECT_EQ(std::set<std::string>(taken.begin(), taken.end()).size(), taken.size());
  for (const auto& id : taken) {
    ASSERT_EQ(id.size(), 36u);
    EXPECT_EQ(id[14], '4') << id;
  }
}

// A caller that needs more ids than it planned for still gets fresh ones.
TEST(SortedIds, KeepsGivingFreshIdsOnceTheBatchIsUsedUp) {
  for (std::size_t planned : {0u, 2u}) {
    SortedIds ids(planned);
    std::set<std::string> seen;
    for (int i = 0; i < 5; ++i) {
      std::string id = ids.next();
      EXPECT_EQ(id.size(), 36u);
      EXPECT_TRUE(seen.insert(id).second) << "planned " << planned << ", repeated " << id;
    }
  }
}

}  // namespace
}  // namespace travik::packages
