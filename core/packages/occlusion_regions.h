// Occlusion regions proposed by a language model for a diagram, read from
// its free-text reply into boxes inside the image.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace travik::packages {

struct OcclusionRegion {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  std::optional<std::string> label;
  bool operator==(const OcclusionRegion&) const = default;
};

// Reads the first JSON array of the reply; accepts pixel boxes, fractions of
// the image and a 0-1000 grid of [top, left, bottom, right]; flips negative
// sizes and clips to the image. Never fails: unusable input gives no regions.
std::vector<OcclusionRegion> parse_proposed_regions(std::string_view text, double image_width, double image_height);

}  // namespace travik::packages
