/*
 * Turns a stored review timestamp into fractional days before a given instant.
 */
#include "core/store/services/elapsed_days.h"

#include <algorithm>

#include "core/store/types/timestamp.h"

namespace travik::store {

double elapsed_days(std::optional<std::string_view> last_review, int64_t now_unix) {
  if (!last_review) return 0.0;
  auto reviewed = parse_timestamp(*last_review);
  if (!reviewed) return 0.0;
  // The difference is taken in whole seconds, then divided: 129600 seconds give 1.5.
  return static_cast<double>(std::max<int64_t>(0, now_unix - *reviewed)) / kSecondsPerDay;
}

}  // namespace travik::store
