// The figures of the AI usage section.
#pragma once

#include <cstdint>
#include <string>

namespace travik::tutor {

// "<in> in / <out> out", plain digits without grouping.
std::string usage_tokens_text(std::uint64_t input_tokens, std::uint64_t output_tokens);
// Dollars with two decimals: 1234 cents are "$12.34".
std::string usage_cost_text(std::int64_t cents);
// "<hits> / <calls>".
std::string usage_cache_text(std::uint32_t hits, std::uint32_t calls);
// The month key of cost events, "yyyy-MM" in ASCII digits.
std::string usage_month_key(int year, int month);

}  // namespace travik::tutor
