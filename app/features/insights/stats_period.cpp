/*
 * Maps each preset range to its chip label and its day count. The labels live only in raw_value,
 * and stats_period_from searches kAllStatsPeriods through it, so a new period needs a case in both
 * switches and an entry in that array.
 */
#include "stats_period.h"

namespace travik::features::insights {

std::string_view raw_value(StatsPeriod period) {
  switch (period) {
    case StatsPeriod::week: return "7D";
    case StatsPeriod::month: return "30D";
    case StatsPeriod::threeMonths: return "3M";
    case StatsPeriod::year: return "1Y";
    case StatsPeriod::allTime: return "All";
  }
  return "";
}

std::optional<StatsPeriod> stats_period_from(std::string_view raw) {
  for (StatsPeriod period : kAllStatsPeriods) {
    if (raw_value(period) == raw) return period;
  }
  return std::nullopt;
}

int period_days(StatsPeriod period) {
  switch (period) {
    case StatsPeriod::week: return 7;
    case StatsPeriod::month: return 30;
    case StatsPeriod::threeMonths: return 90;
    case StatsPeriod::year: return 365;
    case StatsPeriod::allTime: return 0;
  }
  return 0;
}

}  // namespace travik::features::insights
