/*
 * Formats a date as a fixed-width key with plain integer formatting, which no locale changes.
 */
#include "day_keys.h"

#include <cstdio>

namespace travik::features::dashboard {

std::string day_key(std::chrono::year_month_day date) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()));
  return text;
}

// Goes through a day count so offsets carry over month ends: 2024-02-28 plus 2 gives "2024-03-01".
std::string day_key(std::chrono::year_month_day date, int offset_days) {
  const std::chrono::sys_days shifted = std::chrono::sys_days{date} + std::chrono::days{offset_days};
  return day_key(std::chrono::year_month_day{shifted});
}

}  // namespace travik::features::dashboard
