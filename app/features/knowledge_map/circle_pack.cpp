/*
 * Works in two stages: the items are sized and placed one after another in free coordinates around
 * the origin, and only then is the finished group scaled and shifted into the rectangle. The shape
 * of the group therefore depends on the values and ids alone, while width and height change just
 * its scale and offset. No state is kept between calls, and ties fall to the key and then to input
 * order.
 */
#include "circle_pack.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "name_order.h"

namespace travik::features::knowledge_map {
namespace {

constexpr double kGoldenAngle = 2.399963229728653;
constexpr double kGap = 8.0;
constexpr double kMargins = 24.0;  // 12 on each side
constexpr double kMaxScale = 1.45;
// Bounds the spiral search, so placing one circle tries at most 20,001 positions.
constexpr int kLastCandidate = 20000;
constexpr double kSmallest = 30.0;
constexpr double kRadiusRange = 58.0;
constexpr double kSingle = 59.0;

struct Sized {
  std::string key;  // the id's NFC form, for ties
  std::size_t index;
  double radius;
};

// Needs at least one item, because the smallest and largest roots are dereferenced; pack_circles
// returns early on an empty list. Values below 1 count as 1, so zero and negative values get the
// smallest size and never reach the square root.
std::vector<Sized> sized_items(const std::vector<PackItem>& items) {
  std::vector<double> roots;
  roots.reserve(items.size());
  for (const auto& item : items) roots.push_back(std::sqrt(std::max(1.0, item.value)));
  const auto [lo, hi] = std::minmax_element(roots.begin(), roots.end());
  const double low = *lo;
  // The floor keeps the division below defined when all values are equal; every radius is then 30.
  const double span = std::max(0.001, *hi - low);
  std::vector<Sized> sized;
  sized.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Values 1, 25 and 100 have roots 1, 5 and 10, a span of 9, and so radii 30, about 55.8 and
    // 88.
    const double radius = items.size() == 1 ? kSingle : (roots[i] - low) / span * kRadiusRange + kSmallest;
    sized.push_back({name_key(items[i].id), i, radius});
  }
  std::stable_sort(sized.begin(), sized.end(), [](const Sized& a, const Sized& b) {
    if (a.radius != b.radius) return a.radius > b.radius;
    return a.key < b.key;
  });
  return sized;
}

bool is_free(const std::vector<PackedCircle>& placed, double x, double y, double radius) {
  for (const auto& c : placed) {
    const double reach = c.radius + radius + kGap;
    const double dx = x - c.x;
    const double dy = y - c.y;
    // Compares squares to avoid a root. Two circles of radius 30 need their centres at least 68
    // apart; exactly 68 is still free.
    if (reach * reach > dx * dx + dy * dy) return false;
  }
  return true;
}

void place(std::vector<PackedCircle>& placed, PackedCircle circle) {
  if (placed.empty()) {
    placed.push_back(std::move(circle));
    return;
  }
  double cx = 0.0;
  double cy = 0.0;
  for (const auto& c : placed) {
    cx += c.x;
    cy += c.y;
  }
  cx /= static_cast<double>(placed.size());
  cy /= static_cast<double>(placed.size());
  // The spiral widens with the circle: at radius 30 the step is 3.6, so each candidate lies 0.792
  // further from the centroid than the one before.
  const double step = std::max(1.0, 0.12 * circle.radius);
  for (int m = 0; m <= kLastCandidate; ++m) {
    const double angle = m * kGoldenAngle;
    const double rho = m * 0.22 * step;
    circle.x = cx + rho * std::cos(angle);
    circle.y = cy + rho * std::sin(angle);
    if (is_free(placed, circle.x, circle.y, circle.radius)) break;
  }
  placed.push_back(std::move(circle));  // the last candidate when none was free
}

}  // namespace

std::vector<PackedCircle> pack_circles(const std::vector<PackItem>& items, double width, double height) {
  if (items.empty() || !(width > kMargins) || !(height > kMargins)) return {};
  std::vector<PackedCircle> placed;
  placed.reserve(items.size());
  for (const auto& s : sized_items(items)) place(placed, {items[s.index].id, 0.0, 0.0, s.radius});

  double min_x = std::numeric_limits<double>::infinity();
  double min_y = min_x;
  double max_x = -min_x;
  double max_y = -min_x;
  for (const auto& c : placed) {
    min_x = std::min(min_x, c.x - c.radius);
    min_y = std::min(min_y, c.y - c.radius);
    max_x = std::max(max_x, c.x + c.radius);
    max_y = std::max(max_y, c.y + c.radius);
  }
  const double w = std::max(1.0, max_x - min_x);
  const double h = std::max(1.0, max_y - min_y);
  // One scale for both axes keeps circles round, and the gaps shrink or grow with them. A single
  // circle is 118 wide, so in 400 by 300 the cap of 1.45 applies, giving radius 85.55 at centre
  // (200, 150).
  const double k = std::min({(width - kMargins) / w, (height - kMargins) / h, kMaxScale});
  const double ox = (width - w * k) * 0.5 - min_x * k;
  const double oy = (height - h * k) * 0.5 - min_y * k;
  for (auto& c : placed) {
    c.x = c.x * k + ox;
    c.y = c.y * k + oy;
    c.radius *= k;
  }
  return placed;
}

}  // namespace travik::features::knowledge_map
