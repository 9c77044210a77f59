// The bubble map draws at most a fixed number of bubbles per level: past
// it, the first limit - 1 nodes stay and the rest fold into one "Other"
// node the user can drill into. Pure; no Qt.
#pragma once

#include <vector>

#include "map_records.h"

namespace travik::features::knowledge_map {

inline constexpr std::size_t kMapBubbleLimit = 40;

// `nodes` unchanged when they are `limit` or fewer (limit at least 1);
// otherwise the first limit - 1 followed by the overflow node holding the
// rest, in order, with summed counts and card-weighted severities.
std::vector<MapNode> capped_for_map(const std::vector<MapNode>& nodes, std::size_t limit = kMapBubbleLimit);

}  // namespace travik::features::knowledge_map
