/*
 * Accepts a JSON number only if the cast to std::int64_t cannot change it: 3.0 gives 3, while 3.5
 * and the string "3" give none.
 */
#include "review/logic/json_whole_number.h"

#include <cmath>

namespace travik::review {

std::optional<std::int64_t> whole_number(const QJsonValue& value) {
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  constexpr double kExact = 9007199254740992.0;  // 2^53
  if (!std::isfinite(number) || std::trunc(number) != number || std::abs(number) > kExact) return std::nullopt;
  return static_cast<std::int64_t>(number);
}

}  // namespace travik::review
