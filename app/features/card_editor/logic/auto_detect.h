// The rules of AI auto-detect in the occlusion editor: the size of the
// picture the model looks at, and which of the boxes it proposes become
// regions. Proposals are outside data: only finite boxes are taken, each cut
// to the image, and at most kMaxProposedRegions of them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "card_editor/logic/occlusion_document.h"
#include "card_editor/logic/occlusion_geometry.h"

namespace travik::card_editor {

// The longer side of the picture sent to the model, in pixels.
inline constexpr int kAutoDetectMaxDimension = 1536;
// The base64 text of that picture may have at most this many characters.
inline constexpr std::size_t kMaxAutoDetectBase64 = 4'700'000;
// The most proposed boxes one auto-detect adds.
inline constexpr std::size_t kMaxProposedRegions = 100;

struct PixelSize {
  int width = 0;
  int height = 0;
  bool operator==(const PixelSize&) const = default;
};

// The picture's size once scaled so that its longer side is at most
// `max_dimension` (never enlarged), each side rounded half away from zero;
// none when a side is not positive, before or after scaling.
std::optional<PixelSize> auto_detect_size(int width, int height, int max_dimension = kAutoDetectMaxDimension);

struct ProposedBox {
  Rect rect;          // cut to the image, in its pixels
  std::string label;  // empty when the model gave none
  bool operator==(const ProposedBox&) const = default;
};

// The proposals that make regions, in answer order: a box with a coordinate
// or size that is not finite is skipped, every other one is cut to `image`
// and skipped when nothing is left; at most kMaxProposedRegions are kept.
std::vector<ProposedBox> usable_proposals(const std::vector<OcclusionRegion>& proposals, Size image);

}  // namespace travik::card_editor
