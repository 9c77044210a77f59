// The plain records every view of the knowledge map shares with its view
// model: the cluster tree (MapNode), the four heat values of a cluster, the
// heat mode that colours the map, the heat colour rule, and the detail of
// one cluster with its rows. Pure values; no Qt, no I/O.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/links/browse_handoff.h"

namespace travik::features::knowledge_map {

using Handoff = app::BrowseHandoff;

// Each normally within 0..1 (0 cool, 1 hot).
struct HeatSeverities {
  double difficulty = 0.0;  // blend of rating, time and struggle
  double time_cost = 0.0;   // time per card relative to the slowest cluster
  double lapses = 0.0;      // share of weak cards
  double coverage = 0.0;    // share of cards not yet studied

  bool operator==(const HeatSeverities&) const = default;
};

enum class GraphHeatMode { Difficulty, TimeCost, Lapses, Coverage };

// The four modes in menu order.
const std::vector<GraphHeatMode>& all_heat_modes();
const char* raw_value(GraphHeatMode mode);
// Exactly the four raw values, case-sensitive; anything else gives none.
std::optional<GraphHeatMode> heat_mode_from_raw(const std::string& raw);
double severity_of(const HeatSeverities& severities, GraphHeatMode mode);

// What a node stands for. The kind, never the id, marks the synthetic
// nodes: a topic can be named anything a labelling model writes.
enum class NodeKind { Cluster, Uncategorized, Overflow };

inline constexpr char kUncategorizedKey[] = "__uncategorized__";
inline constexpr char kOverflowId[] = "\u2022other";
inline constexpr char kRootId[] = "\u2022root";

struct MapNode {
  std::string id;                          // path of names from the top joined with " > "
  std::string name;                        // last path segment; "Uncategorized", "General", "Other"
  std::optional<std::string> cluster_key;  // leaves only: topic, deck id or kUncategorizedKey
  int64_t card_count = 0;
  int64_t weak_count = 0;
  HeatSeverities severities;
  std::vector<MapNode> children;
  NodeKind kind = NodeKind::Cluster;

  bool is_uncategorized() const { return kind == NodeKind::Uncategorized; }
  bool operator==(const MapNode&) const = default;
};

// An opaque sRGB colour, channels in 0..1.
struct HeatColor {
  double red = 0.0;
  double green = 0.0;
  double blue = 0.0;
};

// Cool (68,227,169) at 0, middle (252,201,77) at 0.5, hot (255,107,107) at
// 1, per channel in between. Outside 0..1 clamps; NaN reads as 0.
HeatColor heat_color(double severity);

struct ClusterDetailRow {
  std::string id;     // "topic:" + topic for a topic row, the deck id for a deck row
  std::string label;  // topic text or deck name
  int64_t card_count = 0;
  std::optional<double> recall;
  std::optional<double> mastery;
  int64_t weak_count = 0;
  Handoff filter;
};

struct ClusterDetail {
  enum class Kind { Topic, Deck, Pending };
  Kind kind = Kind::Topic;
  std::string key;  // topic text, deck id or kUncategorizedKey
  std::string title;
  int64_t card_count = 0;
  std::optional<double> recall;          // 0..1
  std::optional<double> mastery;         // 0..1
  std::optional<double> avg_difficulty;  // scheduler scale 1..10
  std::optional<double> avg_time_ms;     // topics only
  int64_t weak_count = 0;
  std::optional<int64_t> due_count;       // decks only
  std::optional<int64_t> new_count;       // decks only
  std::optional<int64_t> learning_count;  // decks only
  std::string rows_title;
  std::string rows_empty_message;
  std::vector<ClusterDetailRow> rows;
  Handoff browse_filter;
};

Handoff topic_handoff(const std::string& topic);
Handoff deck_handoff(const std::string& deck_id);
Handoff card_ids_handoff(std::vector<std::string> ids);

}  // namespace travik::features::knowledge_map
