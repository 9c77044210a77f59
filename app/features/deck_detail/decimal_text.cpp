#include "decimal_text.h"

#include <charconv>
#include <cmath>

namespace travik::features::deck_detail {

std::string one_decimal(double value) {
  if (!std::isfinite(value)) return "\u2014";
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
  return std::string(text, written.ptr);
}

}  // namespace travik::features::deck_detail
