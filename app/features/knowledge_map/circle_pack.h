// Weighted items as non-overlapping circles in a rectangle: radii grow with
// the square root of the value, the largest is placed first, each next one
// on a golden-angle spiral around the centroid of those placed, and the
// whole is scaled (at most 1.45x) and centred with a 12-point margin. Pure;
// equal inputs give equal outputs.
#pragma once

#include <string>
#include <vector>

namespace travik::features::knowledge_map {

struct PackItem {
  std::string id;  // need not be unique
  double value = 0.0;
};

struct PackedCircle {
  std::string id;
  double x = 0.0;  // centre, from the rectangle's top-left corner
  double y = 0.0;
  double radius = 0.0;

  bool operator==(const PackedCircle&) const = default;
};

// One circle per item, largest first (equal radii by id, stable). Empty
// when there are no items or the rectangle is no more than the margins
// (24 points) in either direction, where nothing would fit.
std::vector<PackedCircle> pack_circles(const std::vector<PackItem>& items, double width, double height);

}  // namespace travik::features::knowledge_map
