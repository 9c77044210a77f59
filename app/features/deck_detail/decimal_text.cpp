/*
 * Formats numbers with a fixed count of decimals through std::to_chars, which ignores the locale.
 * Infinities, like not-a-number, come out as an em dash.
 */
#include "decimal_text.h"

#include <charconv>
#include <cmath>

namespace travik::features::deck_detail {

namespace {

std::string fixed(double value, int decimals) {
  if (!std::isfinite(value)) return "\u2014";
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return std::string(text, written.ptr);
}

}  // namespace

std::string one_decimal(double value) { return fixed(value, 1); }
std::string two_decimals(double value) { return fixed(value, 2); }

}  // namespace travik::features::deck_detail
