/*
 * Checks that a batch of ids comes out distinct and ascending, stays stable per position, and
 * still yields new ids past its planned size.
 */
#include "core/packages/services/sorted_ids.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace travik::packages {
namespace {

TEST(SortedIds, HandsOutDistinctVersion4IdsInAscendingOrder) {
  const SortedIds ids(500);
  std::vector<std::string> taken;
  for (std::size_t i = 0; i < 500; ++i) taken.push_back(ids.at(i));
  EXPECT_TRUE(std::is_sorted(taken.begin(), taken.end()));
  EXPECT_EQ(std::set<std::string>(taken.begin(), taken.end()).size(), taken.size());
  for (const auto& id : taken) {
    ASSERT_EQ(id.size(), 36u);
    // In the 8-4-4-4-12 text form, index 14 opens the third group, which starts with the version
    // digit.
    EXPECT_EQ(id[14], '4') << id;
  }
}

TEST(SortedIds, GivesTheSameIdForTheSamePosition) {
  const SortedIds ids(3);
  EXPECT_EQ(ids.at(1), ids.at(1));
  EXPECT_NE(ids.at(0), ids.at(1));
}

// A caller that needs more ids than it planned for still gets fresh ones.
TEST(SortedIds, GivesFreshIdsBeyondTheBatch) {
  for (std::size_t planned : {0u, 2u}) {
    const SortedIds ids(planned);
    std::set<std::string> seen;
    for (std::size_t i = 0; i < 5; ++i) {
      // With planned 2 the positions asked for are 0, 1, 2, 2, 2: past the batch, a repeated
      // position must give a new id.
      std::string id = ids.at(i < planned ? i : planned);
      EXPECT_EQ(id.size(), 36u);
      EXPECT_TRUE(seen.insert(id).second) << "planned " << planned << ", repeated " << id;
    }
  }
}

}  // namespace
}  // namespace travik::packages
