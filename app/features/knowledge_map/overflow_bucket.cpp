/*
 * Folds the tail of a level into one node that keeps the folded nodes as children and carries
 * their totals, so the level's card count is unchanged.
 */
#include "overflow_bucket.h"

#include <algorithm>

#include "map_tree.h"

namespace travik::features::knowledge_map {

std::vector<MapNode> capped_for_map(const std::vector<MapNode>& nodes, std::size_t limit) {
  // Keeps `limit - 1` from wrapping around at 0; a limit of 1 puts two or more nodes all into the
  // bucket.
  limit = std::max<std::size_t>(1, limit);
  if (nodes.size() <= limit) return nodes;
  std::vector<MapNode> capped(nodes.begin(), nodes.begin() + static_cast<std::ptrdiff_t>(limit - 1));
  MapNode bucket;
  bucket.id = kOverflowId;
  bucket.name = "Other";
  bucket.kind = NodeKind::Overflow;
  bucket.children.assign(nodes.begin() + static_cast<std::ptrdiff_t>(limit - 1), nodes.end());
  for (const auto& n : bucket.children) {
    bucket.card_count += n.card_count;
    bucket.weak_count += n.weak_count;
  }
  bucket.severities = weighted_severities(bucket.children, 1);
  capped.push_back(std::move(bucket));
  return capped;
}

}  // namespace travik::features::knowledge_map
