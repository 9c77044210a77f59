/*
 * Derives pattern measures from the item's size, mostly from its shorter side with a lower limit.
 */
#include "app/ui/backgrounds/pattern_geometry.h"

#include <algorithm>
#include <cmath>

namespace travik::ui {
namespace {
double shorter_side(QSizeF size) { return std::min(size.width(), size.height()); }
}  // namespace

double graph_paper_step(QSizeF size) { return std::max(shorter_side(size) / 36, 8.0); }

int grid_line_count(double extent, double step, double slack) {
  // The step must be above zero or the loop would not end. Extent 100, step 30 and slack 0.5 give
  // 0, 30, 60, 90, so 4.
  int count = 0;
  for (double x = 0; x <= extent + slack; x += step) ++count;
  return count;
}

double blueprint_margin(QSizeF size) { return std::max(0.045 * shorter_side(size), 6.0); }

QRectF blueprint_title_block(QSizeF size) {
  const double w = size.width();
  const double h = size.height();
  const double g = blueprint_margin(size);
  // At 1920x1080 the width is capped at 200, the height is 72 and the margin 48.6.
  const double bw = std::min(0.32 * w, 200.0);
  if (!(bw > 40 && w > 2 * g + bw + 8)) return {};
  const double bh = 0.36 * bw;
  return {w - g - bw, h - g - bh, bw, bh};
}

double mosaic_tile(QSizeF size) { return std::max(shorter_side(size) / 14, 12.0); }
int mosaic_columns(QSizeF size) { return static_cast<int>(std::ceil(size.width() / mosaic_tile(size))) + 1; }
int mosaic_rows(QSizeF size) { return static_cast<int>(std::ceil(size.height() / mosaic_tile(size))) + 1; }

double halftone_step(QSizeF size) { return std::max(shorter_side(size) / 60, 4.0); }

double pattern_hash(double a, double b, double c, int i) {
  const double x = std::sin(a * i + b) * c;
  // Subtracting the floor keeps negative products in range too: -2.3 becomes 0.7.
  return x - std::floor(x);
}

}  // namespace travik::ui
