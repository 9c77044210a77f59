/*
 * Turns a free-text reply into boxes in image pixels, in three stages. Each array element is first
 * read as four raw numbers with an optional label, and elements of another shape are skipped. One
 * convention is then chosen from all the proposals together, because a single box is often
 * ambiguous. Last, each box is scaled by that convention, put the right way round, clipped to the
 * image and dropped if nothing is left of it.
 */
#include "core/packages/occlusion_regions.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>

#include "core/store/types/bounded_json.h"

namespace travik::packages {
namespace {

// The numbers as the reply gave them, not yet tied to a unit. Objects give x, y, width, height;
// arrays have that order too unless the grid convention is chosen, when they mean top, left,
// bottom, right.
struct Proposal {
  std::array<double, 4> values{};
  std::optional<std::string> label;
  bool from_array = false;
};

std::optional<double> finite_number(const nlohmann::json& value) {
  if (!value.is_number()) return std::nullopt;
  double number = value.get<double>();
  if (!std::isfinite(number)) return std::nullopt;
  return number;
}

std::optional<Proposal> proposal_from(const nlohmann::json& element) {
  Proposal proposal;
  if (element.is_object()) {
    static constexpr const char* kKeys[] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) {
      auto it = element.find(kKeys[i]);
      if (it == element.end()) return std::nullopt;
      auto number = finite_number(*it);
      if (!number) return std::nullopt;
      proposal.values[i] = *number;
    }
    // The label is optional: one that is missing or not a string leaves the box unlabelled instead
    // of rejecting it.
    if (auto label = element.find("label"); label != element.end() && label->is_string()) {
      proposal.label = label->get<std::string>();
    }
    return proposal;
  }
  if (element.is_array() && element.size() == 4) {
    for (int i = 0; i < 4; ++i) {
      auto number = finite_number(element[i]);
      if (!number) return std::nullopt;
      proposal.values[i] = *number;
    }
    proposal.from_array = true;
    return proposal;
  }
  return std::nullopt;
}

enum class Convention { Pixels, Fractions, ThousandGrid };

bool is_whole_in_grid(double v) { return v == std::floor(v) && v >= 0 && v <= 1000; }

// Expects at least one proposal, since all_of over an empty list would answer Fractions. One value
// beyond 1 in size, in any box, rules out fractions for the whole reply. The grid is chosen only
// if every array fits it and at least one would leave the image when read as pixels; [100, 200,
// 300, 900] does so in an 800x600 image, as 900 exceeds the width.
Convention choose_convention(const std::vector<Proposal>& proposals, double width, double height) {
  bool fractions = std::all_of(proposals.begin(), proposals.end(), [](const Proposal& p) {
    return std::all_of(p.values.begin(), p.values.end(), [](double v) { return std::fabs(v) <= 1; });
  });
  if (fractions) return Convention::Fractions;
  bool any_array = false, all_grid = true, any_outside = false;
  for (const auto& p : proposals) {
    if (!p.from_array) continue;
    any_array = true;
    auto [a, b, c, d] = p.values;
    if (!(is_whole_in_grid(a) && is_whole_in_grid(b) && is_whole_in_grid(c) && is_whole_in_grid(d) && a < c && b < d)) {
      all_grid = false;
    }
    // The first and third numbers are compared with the height because grid order puts the
    // vertical edge first.
    if (a > height || c > height || b > width || d > width) any_outside = true;
  }
  if (any_array && all_grid && any_outside) return Convention::ThousandGrid;
  return Convention::Pixels;
}

}  // namespace

std::vector<OcclusionRegion> parse_proposed_regions(std::string_view text, double image_width, double image_height) {
  std::vector<OcclusionRegion> regions;
  if (!std::isfinite(image_width) || !std::isfinite(image_height) || image_width <= 0 || image_height <= 0) {
    return regions;
  }
  auto array_text = json_array_at(text, text.find('['));
  if (!array_text) return regions;
  auto json = parse_bounded_json_or_discarded(*array_text);
  if (json.is_discarded() || !json.is_array()) return regions;
  std::vector<Proposal> proposals;
  for (const auto& element : json) {
    if (auto proposal = proposal_from(element)) proposals.push_back(std::move(*proposal));
  }
  if (proposals.empty()) return regions;
  Convention convention = choose_convention(proposals, image_width, image_height);
  for (auto& p : proposals) {
    auto [a, b, c, d] = p.values;
    double x = a, y = b, w = c, h = d;
    // Object boxes in a grid reply skip this branch and stay in pixels. With an 800x600 image,
    // [100, 200, 300, 900] gives y = 60, x = 160, h = 180 - 60 = 120 and w = 720 - 160 = 560.
    if (p.from_array && convention == Convention::ThousandGrid) {
      y = a / 1000 * image_height;
      x = b / 1000 * image_width;
      h = c / 1000 * image_height - y;
      w = d / 1000 * image_width - x;
    } else if (convention == Convention::Fractions) {
      x = a * image_width;
      y = b * image_height;
      w = c * image_width;
      h = d * image_height;
    }
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h)) continue;
    // Taking the smaller and larger edge undoes a negative size: x = 100 with w = -30 spans 70 to
    // 100. A box wholly outside has both edges clamped to the same border, so its size becomes
    // zero and the next check drops it.
    double left = std::clamp(std::min(x, x + w), 0.0, image_width);
    double right = std::clamp(std::max(x, x + w), 0.0, image_width);
    double top = std::clamp(std::min(y, y + h), 0.0, image_height);
    double bottom = std::clamp(std::max(y, y + h), 0.0, image_height);
    if (right - left <= 0 || bottom - top <= 0) continue;
    regions.push_back({left, top, right - left, bottom - top, std::move(p.label)});
  }
  return regions;
}

}  // namespace travik::packages
