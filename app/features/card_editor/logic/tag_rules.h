#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace travik::card_editor {

inline constexpr std::size_t kMaxTagSuggestions = 5;

// Existing tag names offered while `input` is typed: the names of `available`
// (in order) containing `input` (untrimmed) case-insensitively and not already
// chosen (exact comparison); at most `kMaxTagSuggestions`. Empty input offers
// nothing.
std::vector<std::string> tag_suggestions(std::string_view input, const std::vector<std::string>& available,
                                         const std::vector<std::string>& chosen);

// The tag that committing `input` appends: `input` trimmed of white space and
// line breaks. None when that is empty or already chosen (case-sensitive).
std::optional<std::string> tag_to_add(std::string_view input, const std::vector<std::string>& chosen);

// The wrapping layout of the chips: items left to right, a new line when an
// item (not the first of its line) would pass `max_width`; `spacing` is both
// the gap between items and between lines. The width counts the spacing after
// the last item of the widest line.
struct FlowSize {
  double width = 0;
  double height = 0;
  bool operator==(const FlowSize&) const = default;
};
struct FlowPoint {
  double x = 0;
  double y = 0;
  bool operator==(const FlowPoint&) const = default;
};
struct FlowArrangement {
  std::vector<FlowPoint> positions;  // top-left of each item
  FlowSize size;
};
FlowArrangement arrange_flow(const std::vector<FlowSize>& items, double max_width, double spacing);

}  // namespace travik::card_editor
