/*
 * Computes the scaled picture size for auto-detect and filters the boxes proposed in return,
 * keeping no state between the two.
 */
#include "card_editor/logic/auto_detect.h"

#include <algorithm>
#include <cmath>

namespace travik::card_editor {

std::optional<PixelSize> auto_detect_size(int width, int height, int max_dimension) {
  if (width <= 0 || height <= 0 || max_dimension <= 0) return std::nullopt;
  const int longer = std::max(width, height);
  // With a limit of 1536, 4000 x 3000 gets the scale 0.384 and becomes 1536 x 1152.
  const double scale = longer > max_dimension ? static_cast<double>(max_dimension) / longer : 1.0;
  const PixelSize size{static_cast<int>(std::lround(width * scale)), static_cast<int>(std::lround(height * scale))};
  // A very thin picture can round to nothing: 10000 x 2 scales to 1536 x 0.
  if (size.width <= 0 || size.height <= 0) return std::nullopt;
  return size;
}

std::vector<ProposedBox> usable_proposals(const std::vector<OcclusionRegion>& proposals, Size image) {
  std::vector<ProposedBox> boxes;
  for (const auto& proposal : proposals) {
    // Counts boxes kept, so skipped proposals do not use up the limit.
    if (boxes.size() == kMaxProposedRegions) break;
    if (!std::isfinite(proposal.x) || !std::isfinite(proposal.y) || !std::isfinite(proposal.width) ||
        !std::isfinite(proposal.height))
      continue;
    const auto rect = clamp_to_image({proposal.x, proposal.y, proposal.width, proposal.height}, image);
    if (!rect) continue;
    boxes.push_back({*rect, proposal.label.value_or("")});
  }
  return boxes;
}

}  // namespace travik::card_editor
