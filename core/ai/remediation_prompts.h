// The user message of a remediation request: the failing card, its review
// history and its siblings, wrapped as untrusted data.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/types/review.h"

namespace travik::ai {

// "Lapse count: {n}\nTotal reviews: {n}\n", then (with reviews) "Recent
// grades (oldest→newest): " and the last 12 as "{rating}({interval}d)"
// joined by ", " and a line feed. `reviews` oldest first.
std::string build_review_history_block(const std::vector<Review>& reviews, std::int32_t lapses);

std::string build_remediation_user_content(std::string_view front, std::string_view back, std::string_view history,
                                           std::string_view siblings);

}  // namespace travik::ai
