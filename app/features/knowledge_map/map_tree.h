// From the clusters the core reports to the map's node tree: the raw
// figures of a topic or a deck, their heat severities, and the tree built
// from labels split on " > ". Pure; no Qt, no I/O.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/facade/audit_types.h"
#include "core/facade/deck_types.h"
#include "core/facade/kb_index_types.h"
#include "map_records.h"

namespace travik::features::knowledge_map {

// One cluster as read from the core, before normalisation.
struct ClusterRaw {
  std::string key;
  std::string label;
  int64_t card_count = 0;
  int64_t weak_count = 0;
  double rating_severity = 0.0;
  double raw_time = 0.0;  // milliseconds (topics) or minutes (decks); only ratios matter
  double struggle_severity = 0.0;
  double coverage_severity = 0.0;
};

// One cluster with its final severities: the tree builder's input.
struct MapClusterInput {
  std::string key;
  std::string label;
  int64_t card_count = 0;
  int64_t weak_count = 0;
  HeatSeverities severities;
};

// Labels deeper than this keep the rest of their path as one last name, so
// every walk over the tree stays shallow whatever a label holds.
inline constexpr std::size_t kMaxPathDepth = 16;

ClusterRaw topic_cluster(const facade::FfiTopicInsight& insight);
// `weakness` is the weak-spots entry of the deck, if there is one.
ClusterRaw deck_cluster(const facade::FfiDeck& deck, const facade::FfiDeckWeakness* weakness);

// Deck mode's clusters: every deck holding cards, in the dashboard's order,
// each with its weak-deck entry (the first entry of an id wins).
std::vector<ClusterRaw> deck_clusters(const std::vector<facade::FfiDeck>& decks,
                                      const std::vector<facade::FfiDeckWeakness>& weak_decks);

// Time cost relative to the slowest cluster (at least 1), difficulty blended
// from struggle, rating and time, clamped to 0..1.
std::vector<MapClusterInput> normalise(const std::vector<ClusterRaw>& clusters);

// The pieces of a label: split at every " > ", each trimmed of space
// separators and tabs, empty pieces dropped, at most kMaxPathDepth.
std::vector<std::string> label_path(const std::string& label);

// The top level of the tree. Clusters whose labels give the same path are
// merged (counts added, severities weighted by cards; the first key stays).
// A label without a piece is left out.
std::vector<MapNode> build_tree(const std::vector<MapClusterInput>& clusters);

// The node of the cards the index has not labelled yet.
MapNode uncategorized_node(int64_t card_count);

// Larger card counts first, then names by name_less.
void sort_siblings(std::vector<MapNode>& nodes);

// Card-weighted mean of each severity over `nodes`, divided by
// max(`minimum_divisor`, total cards).
HeatSeverities weighted_severities(const std::vector<MapNode>& nodes, int64_t minimum_divisor);

}  // namespace travik::features::knowledge_map
