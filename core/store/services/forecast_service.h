// Gathers the inputs of the retention forecast from the store (the user's
// studied cards, desired retention and decay, and a deck's goal) and runs it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/srs/forecast.h"
#include "core/store/sqlite.h"

namespace travik::store {

class ForecastService {
 public:
  explicit ForecastService(Connection conn) : conn_(conn) {}

  // The user's cards that are neither new, suspended nor buried; with a deck
  // id, that deck and every deck below it, and the deck's goal when it has
  // both a target date and a target retention. `now_unix` is in Unix seconds.
  Result<srs::RetentionForecast> build_forecast(std::string_view user_id, const std::optional<std::string>& deck_id,
                                                uint32_t horizon_days, int64_t now_unix) const;

 private:
  Connection conn_;
};

// Whole days from `now_unix` until the start of `target_date` ("YYYY-MM-DD"),
// rounded up and bounded to 0 ... 2^32 - 1; an unreadable date gives 0.
uint32_t days_until_target(std::string_view target_date, int64_t now_unix);

}  // namespace travik::store
