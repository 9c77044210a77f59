// Numbers shown with one decimal ("%.1f"), always with "." whatever the
// user's locale, so the same value reads the same on every machine.
#pragma once

#include <string>

namespace travik::features::deck_detail {

// 2.5 → "2.5", 7/3 → "2.3", 2 → "2.0"; not-a-number → "—".
std::string one_decimal(double value);
// The same with two decimals ("%.2f"): 2.5 → "2.50".
std::string two_decimals(double value);

}  // namespace travik::features::deck_detail
