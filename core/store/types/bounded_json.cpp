#include "core/store/types/bounded_json.h"

#include <fmt/format.h>

#include <vector>

namespace travik {
namespace {

template <class Json>
std::size_t depth_of(const Json& root) {
  // Each entry is a container and its own level; scalars add nothing.
  std::vector<std::pair<const Json*, std::size_t>> pending;
  std::size_t deepest = 0;
  if (root.is_structured()) pending.emplace_back(&root, 1);
  while (!pending.empty()) {
    auto [value, level] = pending.back();
    pending.pop_back();
    if (level > deepest) deepest = level;
    for (const Json& member : *value) {  // array elements or object values
      if (member.is_structured()) pending.emplace_back(&member, level + 1);
    }
  }
  return deepest;
}

// Follows a JSON text byte by byte, telling which bytes belong to a string
// (its quotes included); a backslash escapes the byte after it.
class StringTracker {
 public:
  bool in_string(char c) {
    if (inside_) {
      if (escaped_)
        escaped_ = false;
      else if (c == '\\')
        escaped_ = true;
      else if (c == '"')
        inside_ = false;
      return true;
    }
    inside_ = c == '"';
    return inside_;
  }

 private:
  bool inside_ = false;
  bool escaped_ = false;
};

}  // namespace

bool json_nests_too_deep(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  StringTracker strings;
  for (char c : text) {
    if (strings.in_string(c)) continue;
    switch (c) {
      case '[':
      case '{':
        if (++depth > limit) return true;
        break;
      case ']':
      case '}':
        // A stray closer is the parser's to report; it never lowers the
        // count below zero.
        if (depth > 0) --depth;
        break;
      default: break;
    }
  }
  return false;
}

std::optional<std::string_view> json_array_at(std::string_view text, std::size_t open) {
  if (open >= text.size() || text[open] != '[') return std::nullopt;
  std::size_t depth = 0;
  StringTracker strings;
  for (std::size_t i = open; i < text.size(); ++i) {
    const char c = text[i];
    if (strings.in_string(c)) continue;
    if (c == '[') {
      ++depth;
    } else if (c == ']' && --depth == 0) {
      return text.substr(open, i - open + 1);
    }
  }
  return std::nullopt;
}

std::string json_too_deep_message(std::size_t limit) { return fmt::format("JSON nests deeper than {} levels", limit); }

std::size_t json_depth(const nlohmann::json& value) { return depth_of(value); }
std::size_t json_depth(const nlohmann::ordered_json& value) { return depth_of(value); }

nlohmann::json parse_bounded_json_or_discarded(std::string_view text) {
  if (json_nests_too_deep(text)) return nlohmann::json(nlohmann::json::value_t::discarded);
  return nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
}

}  // namespace travik
