/*
 * Works out what the map's views show and the words around them. For the bubble map,
 * current_level_nodes and focused_node walk the same drill path from the roots, using find_node
 * for an id and overflow_of for the bucket, but they treat an id that is not found differently.
 * The outline is flattened into rows that point into the caller's tree, whereas the drill
 * functions return copies. The rest maps modes, radii and counts to labels, and no state is kept
 * between calls.
 */
#include "map_view_rules.h"

#include <algorithm>
#include <cmath>

#include "overflow_bucket.h"
#include "core/store/types/ascii_case.h"

namespace travik::features::knowledge_map {
namespace {

constexpr double kLow = 0.34;
constexpr double kHigh = 0.67;
constexpr double kBarLength = 120.0;
constexpr double kBarMinimum = 4.0;
constexpr char kDot[] = " \u00b7 ";

// The nodes gathered by a level's overflow bucket.
std::vector<MapNode> overflow_of(const std::vector<MapNode>& level) {
  // The same cut as capped_for_map with its default limit, so the bucket opens onto the nodes it
  // was made from: a level of 45 gives the last 6. Both must be given the level in the same order.
  const std::size_t head = kMapBubbleLimit - 1;
  if (level.size() <= head) return {};
  return {level.begin() + static_cast<std::ptrdiff_t>(head), level.end()};
}

// The first node with `id`; of equal ids (a literal "General" beside the
// node's own), the one that can be drilled into.
const MapNode* find_node(const std::vector<MapNode>& level, const std::string& id) {
  const MapNode* first = nullptr;
  for (const auto& node : level) {
    // An overflow node is reached by an overflow step, not by its id.
    if (node.id != id || node.kind == NodeKind::Overflow) continue;
    if (!node.children.empty()) return &node;
    if (!first) first = &node;
  }
  return first;
}

// Rows store the addresses of nodes, so `nodes` must be the caller's own tree and must outlive
// them unchanged. An expanded node under a collapsed one stays hidden, because the walk does not
// get to it.
void flatten(const std::vector<MapNode>& nodes, int depth, const std::set<std::string>& expanded,
             std::vector<OutlineRow>& rows) {
  for (const auto& node : nodes) {
    rows.push_back({&node, depth});
    if (!node.children.empty() && expanded.contains(node.id)) flatten(node.children, depth + 1, expanded, rows);
  }
}

}  // namespace

std::vector<MapNode> current_level_nodes(const std::vector<MapNode>& roots, const std::vector<DrillStep>& path) {
  std::vector<MapNode> level = roots;
  for (const auto& step : path) {
    if (step.overflow) {
      level = overflow_of(level);
      continue;
    }
    const MapNode* found = find_node(level, step.id);
    if (!found) break;
    // `found` points into `level`, so the children are copied out before `level` is replaced.
    // Stepping into a node without children leaves an empty level.
    std::vector<MapNode> next = found->children;
    level = std::move(next);
  }
  return level;
}

std::optional<MapNode> focused_node(const std::vector<MapNode>& roots, const std::vector<DrillStep>& path) {
  if (path.empty() || path.back().overflow) return std::nullopt;
  std::vector<MapNode> level = roots;
  std::optional<MapNode> remembered;
  for (const auto& step : path) {
    if (step.overflow) {
      level = overflow_of(level);
      // Inside the bucket the node above it is no longer the focus; only a later step that matches
      // sets a new one.
      remembered.reset();
      continue;
    }
    const MapNode* found = find_node(level, step.id);
    // Unlike current_level_nodes, which stops here, the walk goes on in the same level. For the
    // path A, X, B with X not found, B is still looked up among A's children.
    if (!found) continue;
    remembered = *found;
    std::vector<MapNode> next = found->children;
    level = std::move(next);
  }
  return remembered;
}

BubbleLabel bubble_label(double radius, int64_t weak_count) {
  // A large bubble without weak cards falls through to the next test: radius 50 gives the name and
  // count.
  if (radius >= 44.0 && weak_count > 0) return BubbleLabel::NameCountAndWeak;
  if (radius >= 34.0) return BubbleLabel::NameAndCount;
  if (radius >= 22.0) return BubbleLabel::Name;
  return BubbleLabel::None;
}

std::vector<OutlineRow> outline_rows(const std::vector<MapNode>& roots, const std::set<std::string>& expanded) {
  std::vector<OutlineRow> rows;
  flatten(roots, 0, expanded, rows);
  return rows;
}

// The top level is enough for trees from build_tree, where a parent's count is the sum of its
// children's.
int64_t outline_max_count(const std::vector<MapNode>& roots) {
  int64_t most = 1;
  for (const auto& n : roots) most = std::max(most, n.card_count);
  return most;
}

double outline_bar_width(int64_t card_count, int64_t max_count) {
  const double fraction = static_cast<double>(card_count) / static_cast<double>(std::max<int64_t>(1, max_count));
  // 12 cards of 48 give 30; 1 of 480 would give 0.25 and is raised to 4, as is a count of 0.
  return std::max(kBarMinimum, fraction * kBarLength);
}

DisplayMode display_mode_from_raw(const std::string& raw) {
  if (raw == "tree") return DisplayMode::Tree;
  if (raw == "outline") return DisplayMode::Outline;
  return DisplayMode::Map;
}

// The words must match those display_mode_from_raw tests for, or a stored mode would come back as
// the map.
const char* raw_value(DisplayMode mode) {
  switch (mode) {
    case DisplayMode::Map: return "map";
    case DisplayMode::Tree: return "tree";
    case DisplayMode::Outline: return "outline";
  }
  return "map";
}

const char* heat_mode_title(GraphHeatMode mode) {
  switch (mode) {
    case GraphHeatMode::Difficulty: return "Difficulty";
    case GraphHeatMode::TimeCost: return "Time cost";
    case GraphHeatMode::Lapses: return "Lapses";
    case GraphHeatMode::Coverage: return "Learned";
  }
  return "Difficulty";
}

const char* heat_mode_symbol(GraphHeatMode mode) {
  switch (mode) {
    case GraphHeatMode::Difficulty: return "gauge.with.needle";
    case GraphHeatMode::TimeCost: return "clock";
    case GraphHeatMode::Lapses: return "arrow.triangle.2.circlepath";
    case GraphHeatMode::Coverage: return "checkmark.seal";
  }
  return "gauge.with.needle";
}

std::string heat_legend_word(GraphHeatMode mode) { return ascii_lower(heat_mode_title(mode)); }

std::string heat_level_description(GraphHeatMode mode, double severity) {
  // NaN fails both comparisons below and would otherwise read as "high".
  if (std::isnan(severity)) severity = 0.0;
  const char* level = severity < kLow ? "low" : severity < kHigh ? "medium" : "high";
  return std::string(heat_mode_title(mode)) + " " + level;
}

std::string legend_text(DisplayMode display, GraphHeatMode heat) {
  const std::string word = heat_legend_word(heat);
  switch (display) {
    case DisplayMode::Tree: return "Dot = " + word + kDot + "Amber = weak";
    // The first literal is wrapped in std::string because two character arrays cannot be joined
    // with +.
    case DisplayMode::Outline: return std::string("Bar = cards") + kDot + "Color = " + word + kDot + "Amber = weak";
    case DisplayMode::Map: break;
  }
  return std::string("Size = cards") + kDot + "Color = " + word + kDot + "Ring = weak";
}

// `focused` is meant to be focused_node's result for the same `path`: it is empty when the path
// ends in the bucket, which is then named here, and when no step matched, which leaves "Back".
std::string back_title(const std::optional<MapNode>& focused, const std::vector<DrillStep>& path) {
  if (focused) return focused->name;
  if (!path.empty() && path.back().overflow) return "Other";
  return "Back";
}

std::string back_accessibility_label(std::size_t path_length, bool indexed) {
  // From a path of one step, going back leads to the roots, so the label names them instead.
  if (path_length >= 2) return "Back to previous level";
  return indexed ? "Back to all topics" : "Back to all decks";
}

std::string indexing_banner_text(int64_t indexed, int64_t total) {
  // Also covers a total of 0, so no "0/0" is shown.
  if (indexed >= total) return {};
  return "Indexing\u2026 " + std::to_string(indexed) + "/" + std::to_string(total);
}

std::string indexing_banner_accessibility(int64_t indexed, int64_t total) {
  if (indexed >= total) return {};
  return "Indexing " + std::to_string(indexed) + " of " + std::to_string(total) + " cards";
}

std::string node_accessibility_label(const MapNode& node) {
  std::string label = node.name + ", " + std::to_string(node.card_count) + " cards";
  if (node.weak_count >= 1) label += ", " + std::to_string(node.weak_count) + " weak";
  return label;
}

}  // namespace travik::features::knowledge_map
