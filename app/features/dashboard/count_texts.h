// Short number texts of the deck rows.
#pragma once

#include <cstdint>
#include <string>

namespace travik::features::dashboard {

// Below 1000 the plain number; from 1000 on thousands with one truncated
// decimal, dropped when it is 0: 1099 -> "1k", 1100 -> "1.1k",
// 25960 -> "25.9k".
std::string compact_count(int64_t count);

// The mastery as "70%" (halves away from zero) from 1 % on; empty below 1 %
// and for a value that is not a number.
std::string percent_text(double mastery_pct);

// "~12m" for 12 minutes; empty for 0 or less.
std::string minutes_text(int64_t minutes);

}  // namespace travik::features::dashboard
