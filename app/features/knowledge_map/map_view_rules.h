// The pure rules of the map's views: which level a drill path shows and
// which node it points into, the bubble labels by radius, the outline's
// visible rows and bars, and the controls' words (heat levels, legends,
// back titles, the indexing banner). No Qt.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "map_records.h"

namespace travik::features::knowledge_map {

// One element of the bubble map's drill path: a node id, or the overflow
// bucket of the level (typed, so no topic name can stand for it).
struct DrillStep {
  std::string id;
  bool overflow = false;

  bool operator==(const DrillStep&) const = default;
};

// Nodes of the level the path selects. The walk stops at the first id the
// level does not hold; an overflow step keeps the level from its 40th node.
std::vector<MapNode> current_level_nodes(const std::vector<MapNode>& roots, const std::vector<DrillStep>& path);
// The last node the path still finds (unmatched ids are skipped); none for
// an empty path or one ending in the overflow bucket.
std::optional<MapNode> focused_node(const std::vector<MapNode>& roots, const std::vector<DrillStep>& path);

enum class BubbleLabel { None, Name, NameAndCount, NameCountAndWeak };
BubbleLabel bubble_label(double radius, int64_t weak_count);

struct OutlineRow {
  const MapNode* node = nullptr;  // points into the tree it was made from
  int depth = 0;
};
// Depth-first pre-order of the open part of the tree.
std::vector<OutlineRow> outline_rows(const std::vector<MapNode>& roots, const std::set<std::string>& expanded);
// The largest top-level card count, at least 1.
int64_t outline_max_count(const std::vector<MapNode>& roots);
// max(4, count / max_count * 120); not clamped above.
double outline_bar_width(int64_t card_count, int64_t max_count);

enum class DisplayMode { Map, Tree, Outline };
// "tree" and "outline" name their modes; any other stored text is the map.
DisplayMode display_mode_from_raw(const std::string& raw);
const char* raw_value(DisplayMode mode);

const char* heat_mode_title(GraphHeatMode mode);  // "Difficulty", "Time cost", "Lapses", "Learned"
const char* heat_mode_symbol(GraphHeatMode mode);
std::string heat_legend_word(GraphHeatMode mode);  // the title in lower case
// The title and "low" (< 0.34), "medium" (< 0.67) or "high"; NaN is low.
std::string heat_level_description(GraphHeatMode mode, double severity);
std::string legend_text(DisplayMode display, GraphHeatMode heat);

// The back button's title and accessibility label.
std::string back_title(const std::optional<MapNode>& focused, const std::vector<DrillStep>& path);
std::string back_accessibility_label(std::size_t path_length, bool indexed);

// "Indexing… 120/480" and "Indexing 120 of 480 cards" while indexed < total;
// empty otherwise.
std::string indexing_banner_text(int64_t indexed, int64_t total);
std::string indexing_banner_accessibility(int64_t indexed, int64_t total);

// "Cells, 12 cards" with ", 3 weak" when there are weak cards.
std::string node_accessibility_label(const MapNode& node);

}  // namespace travik::features::knowledge_map
