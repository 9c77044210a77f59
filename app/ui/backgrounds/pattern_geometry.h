#pragma once

#include <QRectF>
#include <QSizeF>

namespace travik::ui {

// Measures shared by the drawn patterns and their tests. All sizes in points.
double graph_paper_step(QSizeF size);
int grid_line_count(double extent, double step, double slack);  // 0, s, 2s, ... <= extent + slack
double blueprint_margin(QSizeF size);
// The blueprint's title block, or an empty rectangle when it does not fit.
QRectF blueprint_title_block(QSizeF size);
double mosaic_tile(QSizeF size);
int mosaic_columns(QSizeF size);
int mosaic_rows(QSizeF size);
double halftone_step(QSizeF size);
// fract(sin(a*i + b) * c): the patterns' deterministic hash.
double pattern_hash(double a, double b, double c, int i);

}  // namespace travik::ui
