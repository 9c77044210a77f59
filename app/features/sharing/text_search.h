// Small text helpers of the error classifiers.
#pragma once

#include <string>
#include <string_view>

namespace travik::features::sharing {

// ASCII letters lowered; every other byte (UTF-8 included) unchanged.
std::string ascii_lower(std::string_view text);

inline bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

}  // namespace travik::features::sharing
