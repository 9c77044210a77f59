// Small text helpers of the error classifiers.
#pragma once

#include <string_view>

namespace travik::features::sharing {

inline bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace travik::features::sharing
