#pragma once

#include <optional>
#include <span>
#include <vector>

namespace travik::ui {

// The ring of the donut chart: one sector per slice, in order, clockwise
// from twelve o'clock, each taking value ÷ total of the circle.

// The sum of the values, added in order. Negative and non-finite values
// count as 0 (callers pass counts).
double donut_total(std::span<const double> values);

struct DonutSector {
  double start_degrees;  // clockwise from twelve o'clock
  double sweep_degrees;  // 0 for a slice of value 0
};
// One sector per value; all sweeps 0 when the total is 0.
std::vector<DonutSector> donut_sectors(std::span<const double> values);

// The figure in the middle: the total with its fraction dropped (37.9 shows
// 37), or none when the total is 0 ("No data yet" shows instead).
std::optional<long long> donut_center_figure(double total);

}  // namespace travik::ui
