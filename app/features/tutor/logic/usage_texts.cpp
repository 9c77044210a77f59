/*
 * Formats token counts, cents, cache figures and a year with its month as short strings, each
 * built from its arguments alone.
 */
#include "usage_texts.h"

#include <cstdio>

namespace travik::tutor {

std::string usage_tokens_text(std::uint64_t input_tokens, std::uint64_t output_tokens) {
  return std::to_string(input_tokens) + " in / " + std::to_string(output_tokens) + " out";
}

std::string usage_cost_text(std::int64_t cents) {
  char text[48];
  std::snprintf(text, sizeof text, "$%.2f", static_cast<double>(cents) / 100.0);
  return text;
}

std::string usage_cache_text(std::uint32_t hits, std::uint32_t calls) {
  return std::to_string(hits) + " / " + std::to_string(calls);
}

std::string usage_month_key(int year, int month) {
  char text[32];
  // The zero padding makes keys of four-digit years sort by date as plain text: 2025 and 3 give
  // "2025-03".
  std::snprintf(text, sizeof text, "%04d-%02d", year, month);
  return text;
}

}  // namespace travik::tutor
