/*
 * Replaces the separator at index 10 of format_datetime's text with a space.
 */
#include "core/ai/store/store_time.h"

namespace travik::ai {

std::string sql_clock_text(const CivilDateTime& value) {
  std::string text = format_datetime(value);
  text[10] = ' ';
  return text;
}

}  // namespace travik::ai
