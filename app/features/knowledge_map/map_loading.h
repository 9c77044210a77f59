// What a map load and a cluster detail read from the core, on a worker:
// the clusters of topic or deck mode, and one cluster's detail built from
// its cards. Pure functions of a MapCore; no Qt.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "map_core.h"
#include "map_records.h"
#include "map_tree.h"

namespace travik::features::knowledge_map {

struct MapData {
  bool indexed = false;  // topic mode: at least one card has a topic
  facade::FfiKbIndexStatus status;
  std::vector<ClusterRaw> clusters;
};

// Topic mode once a card is indexed, deck mode before. Deck mode takes the
// weak decks of `shared_weak_decks` when given and reads the weak-spots
// report only without them; a failing report leaves every deck without
// weak cards.
CoreResult<MapData> load_map_data(MapCore& core, const std::string& user_id,
                                  const std::optional<std::vector<facade::FfiDeckWeakness>>& shared_weak_decks = {});

// The top level the map shows: the tree of the clusters and, in topic mode
// while cards remain unindexed, "Uncategorized" last with total - indexed.
std::vector<MapNode> map_roots(const MapData& data);

struct DetailTarget {
  enum class Kind { Topic, Deck, Uncategorized };
  Kind kind = Kind::Topic;
  std::string key;  // topic text or deck id
};

// The target of a picked node: the uncategorized node by its kind, anything
// else a topic while the map shows topics and a deck id before.
DetailTarget detail_target(const std::string& key, bool uncategorized, bool indexed);

// `label` titles a deck the deck list no longer holds.
CoreResult<ClusterDetail> build_detail(MapCore& core, const std::string& user_id, const DetailTarget& target,
                                       const std::string& label, int64_t now_unix);

}  // namespace travik::features::knowledge_map
