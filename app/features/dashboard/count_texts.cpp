/*
 * Turns counts, percentages and minutes into short texts, with an empty string where a percentage
 * or a number of minutes is not worth showing.
 */
#include "count_texts.h"

#include <cmath>

#include "hero_rules.h"

namespace travik::features::dashboard {

std::string compact_count(int64_t count) {
  if (count < 1000) return std::to_string(count);
  const int64_t thousands = count / 1000;
  // Integer division truncates: 25960 / 100 is 259, whose last digit gives the 9 of "25.9k".
  const int64_t tenths = (count / 100) % 10;
  if (tenths == 0) return std::to_string(thousands) + "k";
  return std::to_string(thousands) + "." + std::to_string(tenths) + "k";
}

std::string percent_text(double mastery_pct) {
  // Also refuses NaN, and values no integer holds.
  if (!(mastery_pct >= 1) || mastery_pct > 1e15) return "";
  return std::to_string(round_half_away(mastery_pct)) + "%";
}

std::string minutes_text(int64_t minutes) {
  if (minutes <= 0) return "";
  return "~" + std::to_string(minutes) + "m";
}

}  // namespace travik::features::dashboard
