#include "core/ai/store/store_time.h"

#include "core/clock/wall_clock.h"

namespace travik::ai {

std::string sql_clock_text(const CivilDateTime& value) {
  std::string text = format_datetime(value);
  text[10] = ' ';
  return text;
}

std::string sql_clock_now() { return sql_clock_text(utc_now()); }

}  // namespace travik::ai
