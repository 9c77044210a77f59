// The preset ranges of the statistics screen, in the order of its chips.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace travik::features::insights {

enum class StatsPeriod { week, month, threeMonths, year, allTime };

inline constexpr std::array<StatsPeriod, 5> kAllStatsPeriods = {
    StatsPeriod::week, StatsPeriod::month, StatsPeriod::threeMonths, StatsPeriod::year, StatsPeriod::allTime};

// "7D", "30D", "3M", "1Y", "All".
std::string_view raw_value(StatsPeriod period);
// The period of a chip label; an exact, case-sensitive match, none otherwise.
std::optional<StatsPeriod> stats_period_from(std::string_view raw);
// 7, 30, 90, 365; 0 for the whole history.
int period_days(StatsPeriod period);

}  // namespace travik::features::insights
