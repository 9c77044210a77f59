/*
 * Turns slice values into ring angles and the figure for the middle. Total and sectors filter
 * values alike, so the sweeps add up to the full circle, apart from rounding, whenever the total
 * is positive.
 */
#include "app/ui/charts/donut_geometry.h"

#include <cmath>
#include <limits>

namespace travik::ui {

namespace {
double usable(double value) { return std::isfinite(value) && value > 0 ? value : 0; }
}  // namespace

double donut_total(std::span<const double> values) {
  double total = 0;
  for (double value : values) total += usable(value);
  return total;
}

std::vector<DonutSector> donut_sectors(std::span<const double> values) {
  const double total = donut_total(values);
  std::vector<DonutSector> sectors;
  sectors.reserve(values.size());
  double start = 0;
  for (double value : values) {
    // Values 1 and 3 give sweeps of 90 and 270 degrees.
    const double sweep = total > 0 ? usable(value) / total * 360.0 : 0;
    sectors.push_back({start, sweep});
    start += sweep;
  }
  return sectors;
}

std::optional<long long> donut_center_figure(double total) {
  // Written as a negation so that NaN also yields no figure.
  if (!(total > 0)) return std::nullopt;
  // Casting a double beyond the integer range is undefined, so it is capped first.
  if (total >= static_cast<double>(std::numeric_limits<long long>::max())) {
    return std::numeric_limits<long long>::max();
  }
  return static_cast<long long>(std::trunc(total));
}

}  // namespace travik::ui
