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

}  // namespace

bool json_nests_too_deep(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
      continue;
    }
    switch (c) {
      case '"': in_string = true; break;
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
  bool in_string = false;
  bool escaped = false;
  for (std::size_t i = open; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[') {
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
