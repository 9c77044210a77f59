// The map's records and tree: the heat colour, cluster figures and their
// severities, the tree built from " > " labels, and the overflow bucket.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/features/knowledge_map/map_loading.h"
#include "app/features/knowledge_map/map_records.h"
#include "app/features/knowledge_map/map_tree.h"
#include "app/features/knowledge_map/overflow_bucket.h"

namespace travik::features::knowledge_map {
namespace {

// Uses the label as key too, so a test can tell from cluster_key which input a node came from.
// Only difficulty is set; the other severities keep their defaults.
MapClusterInput cluster(const std::string& label, int64_t cards, double difficulty = 0.0, int64_t weak = 0) {
  MapClusterInput c{label, label, cards, weak, {}};
  c.severities.difficulty = difficulty;
  return c;
}

// A leaf as the overflow tests need it, made directly without going through build_tree.
MapNode node(const std::string& id, int64_t cards, double difficulty = 0.0) {
  MapNode n;
  n.id = id;
  n.name = id;
  n.cluster_key = id;
  n.card_count = cards;
  n.severities.difficulty = difficulty;
  return n;
}

TEST(HeatColor, StopsBetweenThemAndClampsOutside) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double severity;
    double red, green, blue;  // 0..255
  };
  // The values at 0.25 and 0.75 are midpoints of their neighbours: red at 0.25 is (68 + 252) / 2 =
  // 160, and at 0.75 it is (252 + 255) / 2 = 253.5. Severities below 0 and above 1 take the end
  // colours, and NaN takes the colour of 0.
  const Case cases[] = {{0.0, 68, 227, 169},  {0.25, 160, 214, 123}, {0.5, 252, 201, 77},  {0.75, 253.5, 154, 92},
                        {1.0, 255, 107, 107}, {-0.3, 68, 227, 169},  {1.7, 255, 107, 107}, {nan, 68, 227, 169}};
  for (const auto& c : cases) {
    const HeatColor color = heat_color(c.severity);
    // The channels run from 0 to 1, so they are scaled up to match the table.
    EXPECT_NEAR(color.red * 255, c.red, 1e-9) << c.severity;
    EXPECT_NEAR(color.green * 255, c.green, 1e-9) << c.severity;
    EXPECT_NEAR(color.blue * 255, c.blue, 1e-9) << c.severity;
  }
}

TEST(HeatMode, OnlyTheExactRawValuesName) {
  EXPECT_EQ(heat_mode_from_raw("timeCost"), GraphHeatMode::TimeCost);
  EXPECT_EQ(heat_mode_from_raw("TimeCost"), std::nullopt);
  EXPECT_EQ(heat_mode_from_raw(""), std::nullopt);
}

TEST(ClusterFigures, TopicSeveritiesFromItsAverages) {
  // rating 0.7 * (5.5 - 1) / 9 + 0.3 * (1 - 0.9) = 0.35 + 0.03
  const ClusterRaw raw = topic_cluster({"Cells", 10, 5.5, 0.9, 0.0, 2, 4});
  EXPECT_NEAR(raw.rating_severity, 0.38, 1e-12);
  // Struggle is 2 of 10 cards and coverage is 4 of 10, so both are shares of the topic's card
  // count.
  EXPECT_NEAR(raw.struggle_severity, 0.2, 1e-12);
  EXPECT_NEAR(raw.coverage_severity, 0.4, 1e-12);
}

TEST(ClusterFigures, NanAveragesReadAsNothingKnown) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Topics without averages arrive as NaN. One such value left in place would spread through the
  // weighted means of every parent node, so normalise must yield finite numbers.
  const auto inputs = normalise({topic_cluster({"A", 4, nan, nan, nan, 0, 0})});
  const HeatSeverities& s = inputs.at(0).severities;
  for (double v : {s.difficulty, s.time_cost, s.lapses, s.coverage}) EXPECT_TRUE(std::isfinite(v));
}

TEST(ClusterFigures, TimeCostIsRelativeToTheSlowestAndBlendsIntoDifficulty) {
  // The slowest cluster sets the scale: 50 / 200 = 0.25 for the fast one. Its other parts are 0,
  // so its difficulty is the time share alone, 0.3 * 0.25 = 0.075.
  ClusterRaw fast{"a", "a", 1, 0, 0.0, 50.0, 0.0, 0.0};
  ClusterRaw slow{"b", "b", 1, 0, 1.0, 200.0, 1.0, 0.0};
  const auto inputs = normalise({fast, slow});
  EXPECT_DOUBLE_EQ(inputs[0].severities.time_cost, 0.25);
  EXPECT_DOUBLE_EQ(inputs[0].severities.difficulty, 0.3 * 0.25);
  EXPECT_DOUBLE_EQ(inputs[1].severities.difficulty, 1.0);  // 0.2 + 0.5 + 0.3
  // Times below 1 are divided by 1, not by the largest of them.
  EXPECT_DOUBLE_EQ(normalise({ClusterRaw{"c", "c", 1, 0, 0, 0.5, 0, 0}})[0].severities.time_cost, 0.5);
}

TEST(ClusterFigures, DeckModeLeavesOutEmptyDecksAndTakesTheFirstWeakEntry) {
  facade::FfiDeck full;
  full.id = "d1";
  full.name = "Lang::Spanish";
  full.card_count = 10;
  full.new_count = 4;
  full.mastery_pct = 100.0;
  facade::FfiDeck empty = full;
  empty.id = "d2";
  empty.card_count = 0;
  // Both weak entries carry the id d1. The first gives 2 / 8 = 0.25 for struggle; the second would
  // give 5 / 5 = 1, so the checks below tell which one was used.
  const auto clusters = deck_clusters({full, empty}, {{"d1", "Lang::Spanish", 2, 8}, {"d1", "x", 5, 5}});
  ASSERT_EQ(clusters.size(), 1u);
  EXPECT_EQ(clusters[0].label, "Lang::Spanish");
  EXPECT_EQ(clusters[0].weak_count, 2);
  EXPECT_DOUBLE_EQ(clusters[0].struggle_severity, 0.25);
  // Full mastery leaves no rating severity, and 4 new cards of 10 give the coverage of 0.4.
  EXPECT_DOUBLE_EQ(clusters[0].rating_severity, 0.0);
  EXPECT_DOUBLE_EQ(clusters[0].coverage_severity, 0.4);
}

// A node that has both its own cluster and subtopics turns into a pure aggregate. Its own cards
// move into an added "General" child, so the children still add up to the parent: 10 + 30 = 40.
TEST(MapTree, ACarriedClusterUnderItsOwnSubtopicsBecomesGeneral) {
  const auto roots = build_tree({cluster("Biology", 10, 0.2), cluster("Biology > Cells", 30, 0.6)});
  ASSERT_EQ(roots.size(), 1u);
  const MapNode& biology = roots[0];
  EXPECT_EQ(biology.card_count, 40);
  // The parent gives up its key because the cluster now belongs to General, which keeps the
  // original key "Biology" and not its own path.
  EXPECT_FALSE(biology.cluster_key.has_value());
  EXPECT_NEAR(biology.severities.difficulty, (10 * 0.2 + 30 * 0.6) / 40, 1e-12);
  ASSERT_EQ(biology.children.size(), 2u);
  EXPECT_EQ(biology.children[0].id, "Biology > Cells");
  EXPECT_EQ(biology.children[1].id, "Biology > General");
  EXPECT_EQ(biology.children[1].name, "General");
  EXPECT_EQ(biology.children[1].cluster_key, "Biology");
}

// Larger counts come first, and ties are broken by code point and not by dictionary order:
// capitals precede small letters, so "Geometry" comes before "algebra".
TEST(MapTree, SiblingsByCountThenByScalarValues) {
  const auto roots =
      build_tree({cluster("algebra", 5), cluster("Geometry", 5), cluster("Algebra", 5), cluster("Zoology", 9)});
  std::vector<std::string> names;
  for (const auto& n : roots) names.push_back(n.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Zoology", "Algebra", "Geometry", "algebra"}));
  // "é" written as e + combining accent sorts as its composed form, after "z".
  const auto accented = build_tree({cluster("e\u0301t\u00e9", 1), cluster("zeta", 1)});
  EXPECT_EQ(accented[0].name, "zeta");
}

TEST(MapTree, LabelsSplitOnlyOnSpacedSeparatorsAndDropEmptyPieces) {
  struct Case {
    std::string label;
    std::vector<std::string> path;
  };
  // Pieces are trimmed after the split, which also takes off tabs, no-break and ideographic
  // spaces, and pieces that end up empty vanish. A newline is not trimmed, so "B\n" keeps it.
  // Without spaces around it, ">" is part of the name.
  const Case cases[] = {{"A>B", {"A>B"}},  {"A  >  B", {"A", "B"}},          {"A >  > B", {"A", "B"}},
                        {" > \t >  ", {}}, {"\u00a0Cells\u3000", {"Cells"}}, {"A > B\n", {"A", "B\n"}}};
  for (const auto& c : cases) EXPECT_EQ(label_path(c.label), c.path) << c.label;
}

TEST(MapTree, VeryDeepLabelsKeepTheirRestAsOneName) {
  std::string label = "L0";
  for (int i = 1; i < 40; ++i) label += " > L" + std::to_string(i);
  const auto path = label_path(label);
  ASSERT_EQ(path.size(), kMaxPathDepth);
  // The first fifteen pieces, L0 to L14, are levels of their own; the sixteenth and last holds
  // everything from L15 on, separators included.
  EXPECT_EQ(path.back().substr(0, 9), "L15 > L16");
}

// Weak counts add up as 1 + 2 = 3 and severities are averaged by cards: (10 * 0.2 + 30 * 0.6) / 40
// = 0.5. The merged node keeps the key of the first input.
TEST(MapTree, SamePathsMergeInsteadOfOverwriting) {
  // "A > B" and "A >  B" are one path; their cards add up.
  const auto roots = build_tree({cluster("A > B", 10, 0.2, 1), cluster("A >  B", 30, 0.6, 2)});
  ASSERT_EQ(roots.size(), 1u);
  const MapNode& b = roots[0].children.at(0);
  EXPECT_EQ(b.card_count, 40);
  EXPECT_EQ(b.weak_count, 3);
  EXPECT_NEAR(b.severities.difficulty, 0.5, 1e-12);
  EXPECT_EQ(b.cluster_key, "A > B");
}

// These labels resemble internal ids or markup. A node's kind decides how it is treated, never its
// text, so a topic that happens to be called "__uncategorized__" is still a normal cluster.
TEST(MapTree, HostileLabelsStayOrdinaryTopics) {
  const auto roots = build_tree({cluster("__uncategorized__", 3), cluster("\u2022other", 2),
                                 cluster("<img src=http://127.0.0.1:9/x>", 1), cluster(" > ", 7)});
  ASSERT_EQ(roots.size(), 3u);  // the separator-only label is left out
  for (const auto& n : roots) {
    EXPECT_EQ(n.kind, NodeKind::Cluster) << n.id;
    EXPECT_FALSE(n.is_uncategorized());
  }
}

// Both children get the id "Bio > General", so ids are not unique among siblings and code that
// looks nodes up by id alone can meet two matches. Neither may swallow the other, or 4 of the 8
// cards would be lost.
TEST(MapTree, ALiteralGeneralBesideTheNodesOwnClusterKeepsBoth) {
  const auto roots = build_tree({cluster("Bio", 4), cluster("Bio > General", 4)});
  ASSERT_EQ(roots[0].children.size(), 2u);
  EXPECT_EQ(roots[0].children[0].id, roots[0].children[1].id);
  EXPECT_EQ(roots[0].card_count, 8);
}

// The parent's average divides by the cards of its children, here 0. The result must be 0, neither
// NaN nor the child's 0.9.
TEST(MapTree, AnAggregateOfEmptyChildrenHasZeroSeverities) {
  const auto roots = build_tree({cluster("A > B", 0, 0.9)});
  EXPECT_EQ(roots[0].card_count, 0);
  EXPECT_EQ(roots[0].severities.difficulty, 0.0);
}

TEST(MapRoots, UncategorizedHoldsTheUnindexedRestInTopicModeOnly) {
  // The bucket's size comes from the index status, 100 - 80 = 20, and not from the clusters, which
  // hold a single card here.
  MapData topics{true, {80, 100, true}, {topic_cluster({"Zeta", 1, 1, 1, 0, 0, 0})}};
  auto roots = map_roots(topics);
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots.back().name, "Uncategorized");
  EXPECT_EQ(roots.back().card_count, 20);
  EXPECT_TRUE(roots.back().is_uncategorized());
  // With 100 of 100 indexed nothing remains, and the bucket is left out instead of being shown
  // with 0 cards.
  topics.status.indexed = 100;
  EXPECT_EQ(map_roots(topics).size(), 1u);
  // Deck mode has no bucket even though none of the 100 cards is indexed, because the decks
  // already contain them.
  MapData decks{false, {0, 100, true}, {}};
  EXPECT_TRUE(map_roots(decks).empty());
}

// The first flag says whether the node is the uncategorized one and wins in both modes. Otherwise
// the second flag picks between a topic and a deck; the id never changes the outcome.
TEST(MapRoots, OnlyTheUncategorizedKindOpensThePendingDetail) {
  EXPECT_EQ(detail_target("__uncategorized__", false, true).kind, DetailTarget::Kind::Topic);
  EXPECT_EQ(detail_target("__uncategorized__", true, true).kind, DetailTarget::Kind::Uncategorized);
  EXPECT_EQ(detail_target("__uncategorized__", true, false).kind, DetailTarget::Kind::Uncategorized);
  EXPECT_EQ(detail_target("d1", false, false).kind, DetailTarget::Kind::Deck);
}

// Equal nodes in a known order, so the tests can read from an id where the cut fell.
std::vector<MapNode> numbered(int count) {
  std::vector<MapNode> nodes;
  for (int i = 0; i < count; ++i) nodes.push_back(node("n" + std::to_string(i), 1));
  return nodes;
}

// The limit of 40 includes the bucket. Forty nodes pass unchanged; with 41 the first 39 stay and
// the last 2 go into "Other", so the bucket never stands for one node alone.
TEST(OverflowBucket, FoldsThePastTheLimitIntoOther) {
  EXPECT_EQ(capped_for_map(numbered(40)).size(), 40u);
  const auto capped = capped_for_map(numbered(41));
  ASSERT_EQ(capped.size(), 40u);
  EXPECT_EQ(capped[38].id, "n38");
  EXPECT_EQ(capped[39].name, "Other");
  EXPECT_EQ(capped[39].kind, NodeKind::Overflow);
  EXPECT_EQ(capped[39].card_count, 2);
  EXPECT_EQ(capped[39].children.size(), 2u);

  const auto hundred = capped_for_map(numbered(100));
  // 100 - 39 = 61 nodes are folded. Capping those again when the bucket is opened keeps 39 and
  // folds 22, so each level stays within the limit.
  EXPECT_EQ(hundred[39].children.size(), 61u);
  const auto inner = capped_for_map(hundred[39].children);
  EXPECT_EQ(inner[39].children.size(), 22u);
}

TEST(OverflowBucket, SeveritiesAreWeightedByCards) {
  auto nodes = numbered(39);
  // These two have more cards than the rest and are still folded, because the cut goes by
  // position: capped_for_map does not sort, so callers must pass nodes already in order. The
  // average is (10 * 0.2 + 30 * 0.6) / 40 = 0.5.
  nodes.push_back(node("x", 10, 0.2));
  nodes.push_back(node("y", 30, 0.6));
  EXPECT_NEAR(capped_for_map(nodes)[39].severities.difficulty, 0.5, 1e-12);
  // With no cards in the bucket the weights sum to 0, and the severity falls back to 0 instead of
  // NaN.
  nodes[39].card_count = 0;
  nodes[40].card_count = 0;
  EXPECT_EQ(capped_for_map(nodes)[39].severities.difficulty, 0.0);
}

}  // namespace
}  // namespace travik::features::knowledge_map
