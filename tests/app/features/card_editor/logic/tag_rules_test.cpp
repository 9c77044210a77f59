/*
 * Checks two independent pieces: which tag names are suggested and accepted for a typed text, and
 * how items of given sizes are laid out in wrapping rows. Each call gets all its input as
 * arguments, so the expectations need no set-up or order.
 */
#include "card_editor/logic/tag_rules.h"

#include <gtest/gtest.h>

#include <limits>

namespace travik::card_editor {
namespace {

using Names = std::vector<std::string>;

TEST(TagRulesTest, SuggestsContainingNamesCaseInsensitively) {
  const Names existing{"Biology", "Microbiology", "Chemistry", "bio-lab"};
  EXPECT_EQ(tag_suggestions("BIO", existing, {}), (Names{"Biology", "Microbiology", "bio-lab"}));
  EXPECT_EQ(tag_suggestions("BIO", existing, {"Biology"}), (Names{"Microbiology", "bio-lab"}));
  EXPECT_EQ(tag_suggestions("", existing, {}), Names{});
  EXPECT_EQ(tag_suggestions("zzz", existing, {}), Names{});
  // The typed space counts.
  EXPECT_EQ(tag_suggestions(" bio", {"a bio", "bio", "x biology"}, {}), (Names{"a bio", "x biology"}));
}

TEST(TagRulesTest, OffersAtMostFive) {
  const Names existing{"t1", "t2", "t3", "t4", "t5", "t6", "t7"};
  EXPECT_EQ(tag_suggestions("t", existing, {}), (Names{"t1", "t2", "t3", "t4", "t5"}));
}

TEST(TagRulesTest, CommitTrimsAndRefusesEmptyOrChosen) {
  EXPECT_EQ(tag_to_add("  Biology \n", {}), "Biology");
  EXPECT_EQ(tag_to_add("   ", {}), std::nullopt);
  EXPECT_EQ(tag_to_add("", {}), std::nullopt);
  EXPECT_EQ(tag_to_add("Biology", {"Biology"}), std::nullopt);
  // Only the exact spelling counts as already chosen; suggestions ignore case, this check does
  // not.
  EXPECT_EQ(tag_to_add("biology", {"Biology"}), "biology");
}

TEST(FlowLayoutTest, WrapsAndCountsTheTrailingSpacing) {
  const std::vector<FlowSize> items{{50, 20}, {60, 20}, {70, 20}};
  const FlowArrangement narrow = arrange_flow(items, 120, 4);
  // The second item starts at 50 + 4 = 54. The third would end at 118 + 70 = 188, past 120, so it
  // opens a row at 20 + 4 = 24.
  EXPECT_EQ(narrow.positions, (std::vector<FlowPoint>{{0, 0}, {54, 0}, {0, 24}}));
  EXPECT_EQ(narrow.size, (FlowSize{118, 44}));

  const FlowArrangement open = arrange_flow(items, std::numeric_limits<double>::infinity(), 4);
  EXPECT_EQ(open.positions, (std::vector<FlowPoint>{{0, 0}, {54, 0}, {118, 0}}));
  EXPECT_EQ(open.size, (FlowSize{192, 20}));
}

TEST(FlowLayoutTest, WideFirstItemStaysAndEmptyIsZero) {
  const FlowArrangement wide = arrange_flow({{200, 10}, {30, 12}}, 100, 4);
  EXPECT_EQ(wide.positions, (std::vector<FlowPoint>{{0, 0}, {0, 14}}));
  // The width keeps the spacing after the last item of a row, 200 + 4 = 204, but the height does
  // not: 10 + 4 + 12 = 26.
  EXPECT_EQ(wide.size, (FlowSize{204, 26}));
  EXPECT_EQ(arrange_flow({}, 100, 4).size, (FlowSize{0, 0}));
}

}  // namespace
}  // namespace travik::card_editor
