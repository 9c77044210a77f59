#include "app/ui/backgrounds/pattern_painter.h"

#include <QPainterPath>
#include <QRadialGradient>
#include <array>
#include <cmath>
#include <numbers>
#include <span>

#include "app/ui/backgrounds/pattern_geometry.h"
#include "app/ui/tokens/hex_color.h"

namespace travik::ui {
namespace {

QColor rgb(double r, double g, double b, double a = 1.0) {
  return QColor::fromRgbF(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), static_cast<float>(a));
}

// Flat caps end a line exactly at its given points and miter joins keep rectangle corners square.
QPen line_pen(const QColor& color, double width) {
  QPen pen(color, width);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

// Leaves the painter without a pen and with a filled brush. Code that strokes lines afterwards
// must set its pen again, and outlines need the brush cleared.
void fill_circle(QPainter& p, QPointF centre, double radius, const QColor& color) {
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawEllipse(centre, radius, radius);
}

// Takes the centre as fractions of the size: {0.5, 0.4} at 1920x1080 is the point (960, 432). The
// radius is not scaled.
void radial_glow(QPainter& p, QSizeF size, QPointF unit_centre, double radius, const QColor& color) {
  const QPointF centre(unit_centre.x() * size.width(), unit_centre.y() * size.height());
  paint_radial_glow(p, size, centre, radius, color);
}

// One soft light of a solid preset. The centre is in fractions of the item, the radius in painter
// units, so a larger window shows more of the base colour around it.
struct Glow {
  const char* hex;
  double opacity;
  QPointF centre;
  double radius;
};

// The base must go down first, since the glows are translucent and blend over it in array order.
void solid_wash(QPainter& p, QSizeF size, const char* base, std::span<const Glow> glows) {
  p.fillRect(QRectF(QPointF(0, 0), size), color_from_hex(QString::fromLatin1(base)));
  for (const Glow& glow : glows)
    radial_glow(p, size, glow.centre, glow.radius, color_from_hex(QString::fromLatin1(glow.hex), glow.opacity));
}

void draw_graph_paper(QPainter& p, double w, double h) {
  const double s = graph_paper_step({w, h});
  const QPen minor = line_pen(rgb(0.45, 0.78, 0.92, 0.1), 0.4);
  const QPen major = line_pen(rgb(0.45, 0.78, 0.92, 0.28), 0.9);
  int i = 0;
  // Every fifth line is a strong one, counted from the edge. At 1920x1080 the step is 30, so
  // strong lines fall at 0, 150, 300 and so on. The slack of 0.5 keeps the last line when repeated
  // adding lands slightly past the edge.
  for (double x = 0; x <= w + 0.5; x += s, ++i) {
    p.setPen(i % 5 == 0 ? major : minor);
    p.drawLine(QPointF(x, 0), QPointF(x, h));
  }
  i = 0;
  for (double y = 0; y <= h + 0.5; y += s, ++i) {
    p.setPen(i % 5 == 0 ? major : minor);
    p.drawLine(QPointF(0, y), QPointF(w, y));
  }
}

// Draws two families of concentric ellipses around different centres, which cross like contour
// lines of two hills. The brush is cleared so that the rings stay hollow.
void draw_topographic(QPainter& p, double w, double h) {
  const double m = std::min(w, h);
  const double a = 0.045 * m;
  const double b = 0.038 * m;
  const QPen minor = line_pen(rgb(0.42, 0.78, 0.62, 0.28), 0.55);
  const QPen major = line_pen(rgb(0.5, 0.86, 0.7, 0.55), 1.3);
  p.setBrush(Qt::NoBrush);
  for (int i = 1; i <= 18; ++i) {
    p.setPen(i % 5 == 0 ? major : minor);
    // drawEllipse wants radii, hence the division by two. With a shorter side of 1080, a is 48.6
    // and the first ring measures about 45 by 50; ring 18 reaches about 809 by 897 and is clipped
    // where it leaves the item.
    p.drawEllipse(QPointF(0.3 * w, 0.42 * h), 1.85 * i * a / 2, 2.05 * i * a / 2);
  }
  for (int i = 1; i <= 14; ++i) {
    p.setPen(i % 5 == 0 ? major : minor);
    // This family is wider than tall, the reverse of the first one.
    p.drawEllipse(QPointF(0.72 * w, 0.62 * h), 2.2 * i * b / 2, 1.75 * i * b / 2);
  }
}

// Layers, in order, a faint grid, a frame with ruler ticks, a centre mark and a title block. The
// later parts use stronger whites so that they stand out from the grid.
void draw_blueprint(QPainter& p, double w, double h) {
  const QSizeF size(w, h);
  const double m = std::min(w, h);
  const double s = std::max(m / 24, 6.0);
  const QColor grid = rgb(1, 1, 1, 0.07);
  const QColor frame = rgb(1, 1, 1, 0.16);
  const QColor accent = rgb(1, 1, 1, 0.34);
  p.setBrush(Qt::NoBrush);
  p.setPen(line_pen(grid, 0.4));
  for (double x = 0; x <= w; x += s) p.drawLine(QPointF(x, 0), QPointF(x, h));
  for (double y = 0; y <= h; y += s) p.drawLine(QPointF(0, y), QPointF(w, y));
  const double g = blueprint_margin(size);
  p.setPen(line_pen(frame, 1));
  p.drawRect(QRectF(g, g, w - 2 * g, h - 2 * g));
  const double minor_length = std::max(0.22 * s, 2.0);
  const double major_length = std::max(0.48 * s, 4.0);
  int i = 0;
  // Ticks start at the frame, not at the item's edge, so they do not line up with the grid: with a
  // shorter side of 1080 the step is 45 and the frame sits at 48.6. Computing x from the index
  // avoids adding up rounding errors, and the increment sits inside the step expression, so i is
  // already new when the body runs.
  for (double x = g; x <= w - g; x = g + (++i) * s) {
    const bool major = i % 5 == 0;
    p.setPen(line_pen(major ? accent : frame, 0.6));
    p.drawLine(QPointF(x, g), QPointF(x, g + (major ? major_length : minor_length)));
  }
  i = 0;
  // The same ruler down the left side; i was reset so that its first tick is a long one too.
  for (double y = g; y <= h - g; y = g + (++i) * s) {
    const bool major = i % 5 == 0;
    p.setPen(line_pen(major ? accent : frame, 0.6));
    p.drawLine(QPointF(g, y), QPointF(g + (major ? major_length : minor_length), y));
  }
  const QPointF c(0.5 * w, 0.42 * h);
  const double r = std::max(0.018 * m, 8.0);
  // The arms reach 0.6 r beyond the ring. Both lines and the ring go into one path, so where they
  // cross the translucent stroke is not laid on twice.
  const double arm = 1.6 * r;
  QPainterPath cross;
  cross.moveTo(c.x() - arm, c.y());
  cross.lineTo(c.x() + arm, c.y());
  cross.moveTo(c.x(), c.y() - arm);
  cross.lineTo(c.x(), c.y() + arm);
  cross.addEllipse(c, r, r);
  p.setPen(line_pen(accent, 0.9));
  p.drawPath(cross);
  const QRectF block = blueprint_title_block(size);
  // An empty rectangle means that the block does not fit, and nothing else is left to draw after
  // it.
  if (block.isEmpty()) return;
  QPainterPath title;
  title.addRect(block);
  const double divider_y = block.top() + 0.34 * block.height();
  title.moveTo(block.left(), divider_y);
  title.lineTo(block.right(), divider_y);
  // The vertical divider starts at the horizontal one, so the top strip stays whole and only the
  // lower part is split, at 55 percent of the width.
  title.moveTo(block.left() + 0.55 * block.width(), divider_y);
  title.lineTo(block.left() + 0.55 * block.width(), block.bottom());
  p.setPen(line_pen(accent, 0.8));
  p.drawPath(title);
}

void draw_halftone(QPainter& p, double w, double h) {
  const double s = halftone_step({w, h});
  // The largest dot is 0.92 steps across, so neighbours do not touch even in the bottom right
  // corner.
  const double largest = 0.46 * s;
  const QColor dot = rgb(0.96, 0.94, 0.9, 0.78);
  for (double y = s / 2; y <= h; y += s) {
    for (double x = s / 2; x <= w; x += s) {
      // t runs from near 0 at the top left to 1 at the bottom right, and squaring it delays the
      // growth. With a shorter side of 1080 the step is 18 and the largest radius 8.28; halfway,
      // at t = 0.5, a dot has radius 2.07.
      const double t = (x / w + y / h) / 2;
      const double r = largest * t * t;
      // Dots this small are left out. In the same example that is t up to about 0.22, which leaves
      // the top left corner bare.
      if (r > 0.4) fill_circle(p, {x, y}, r, dot);
    }
  }
}

void draw_isometric(QPainter& p, double w, double h) {
  const double m = std::min(w, h);
  const double s = std::max(m / 22, 8.0);
  // The factor is the tangent of 30 degrees, so d is how far a slanted line climbs or falls across
  // the full width.
  const double d = 0.5773502692 * w;
  const QPen minor = line_pen(rgb(0.78, 0.72, 0.95, 0.16), 0.45);
  const QPen major = line_pen(rgb(0.85, 0.8, 0.98, 0.34), 0.9);
  int i = 0;
  // Starting at -d makes the first falling line end in the top right corner; starting at 0 would
  // leave the area above that line bare. The falling and the rising line of one step share their
  // pen, so strong lines come in pairs.
  for (double c = -d; c <= h + d; c += s, ++i) {
    p.setPen(i % 5 == 0 ? major : minor);
    p.drawLine(QPointF(0, c), QPointF(w, c + d));
    p.drawLine(QPointF(0, h + c), QPointF(w, h + c - d));
  }
  i = 0;
  for (double x = 0; x <= w; x += s, ++i) {
    p.setPen(i % 5 == 0 ? major : minor);
    p.drawLine(QPointF(x, 0), QPointF(x, h));
  }
}

// x and y are fractions of the item's width and height. size sets the drawn radius and does not
// grow with the item.
struct Star {
  double x, y, size;
};
// Each link is a pair of indexes into the stars of the same group, so removing or reordering stars
// means changing the links too. The spans only view the constant arrays below and own nothing.
struct Constellation {
  std::span<const Star> stars;
  std::span<const std::pair<int, int>> links;
};

constexpr std::array<Star, 7> kStars1{{{0.1, 0.22, 2.5},
                                       {0.14, 0.18, 2},
                                       {0.18, 0.16, 2.5},
                                       {0.22, 0.2, 1.5},
                                       {0.27, 0.24, 2.5},
                                       {0.32, 0.2, 2},
                                       {0.36, 0.16, 2.5}}};
constexpr std::array<std::pair<int, int>, 7> kLinks1{{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {3, 5}}};
constexpr std::array<Star, 7> kStars2{{{0.48, 0.42, 2},
                                       {0.52, 0.44, 2.5},
                                       {0.56, 0.46, 2},
                                       {0.43, 0.32, 1.5},
                                       {0.61, 0.38, 1.5},
                                       {0.46, 0.54, 2},
                                       {0.58, 0.56, 2}}};
constexpr std::array<std::pair<int, int>, 7> kLinks2{{{0, 1}, {1, 2}, {0, 3}, {2, 4}, {0, 5}, {2, 6}, {5, 6}}};
constexpr std::array<Star, 5> kStars3{
    {{0.7, 0.15, 2}, {0.74, 0.22, 2.5}, {0.78, 0.16, 1.5}, {0.82, 0.22, 2}, {0.86, 0.15, 2.5}}};
constexpr std::array<std::pair<int, int>, 4> kLinks3{{{0, 1}, {1, 2}, {2, 3}, {3, 4}}};
constexpr std::array<Star, 5> kStars4{
    {{0.85, 0.55, 1.5}, {0.82, 0.62, 2.5}, {0.79, 0.68, 2}, {0.88, 0.62, 2.5}, {0.76, 0.55, 2.5}}};
constexpr std::array<std::pair<int, int>, 4> kLinks4{{{0, 1}, {1, 2}, {1, 3}, {0, 4}}};
constexpr std::array<Star, 4> kStars5{{{0.15, 0.78, 1.5}, {0.18, 0.84, 2.5}, {0.13, 0.86, 2.5}, {0.1, 0.8, 2.5}}};
constexpr std::array<std::pair<int, int>, 4> kLinks5{{{0, 1}, {1, 2}, {2, 3}, {3, 0}}};

void draw_constellation(QPainter& p, double w, double h) {
  const QColor star = rgb(1, 0.97, 0.85);
  // Background stars: the hash gives each index a fixed fraction of width and height, so resizing
  // stretches the field instead of reshuffling it. The radius cycles through 0.5, 0.85 and 1.2.
  for (int i = 0; i < 80; ++i) {
    const double x = pattern_hash(12.9898, 1.7, 43758.5453, i) * w;
    const double y = pattern_hash(78.233, 3.1, 12345.6789, i) * h;
    QColor faint = star;
    faint.setAlphaF(0.28f);
    fill_circle(p, {x, y}, 0.5 + 0.35 * (i % 3), faint);
  }
  const std::array<Constellation, 5> all{
      {{kStars1, kLinks1}, {kStars2, kLinks2}, {kStars3, kLinks3}, {kStars4, kLinks4}, {kStars5, kLinks5}}};
  const auto at = [&](const Star& s) { return QPointF(s.x * w, s.y * h); };
  // The pen has to be set here because fill_circle switched it off. Links are drawn before the
  // bright stars, so the discs cover the line ends.
  p.setPen(line_pen(rgb(0.65, 0.78, 0.95, 0.32), 0.55));
  for (const auto& group : all)
    for (const auto& [a, b] : group.links) p.drawLine(at(group.stars[a]), at(group.stars[b]));
  for (const auto& group : all) {
    for (const Star& s : group.stars) {
      // Size 2.5 gives radius 2.25, while 1.5 would give 1.35 and is raised to 1.5.
      const double r = std::max(0.9 * s.size, 1.5);
      QColor halo = star;
      halo.setAlphaF(0.18f);
      // The halo goes under the core; for size 2.5 it reaches 5.625 from the centre.
      fill_circle(p, at(s), 2.5 * r, halo);
      QColor core = star;
      core.setAlphaF(0.95f);
      fill_circle(p, at(s), r, core);
    }
  }
}

void draw_schematic(QPainter& p, double w, double h) {
  // A path of up to four points in fractions of the item. count says how many are used; the unused
  // ones stay at (0, 0) and would otherwise pull the line to the top left corner.
  struct Trace {
    std::array<QPointF, 4> points;
    int count;
    bool bright;
    double width;
  };
  const std::array<Trace, 8> traces{{
      {{{{0.05, 0.2}, {0.3, 0.2}, {0.3, 0.45}, {0.55, 0.45}}}, 4, true, 2.4},
      {{{{0.55, 0.45}, {0.55, 0.7}, {0.85, 0.7}}}, 3, true, 2.4},
      {{{{0.1, 0.62}, {0.4, 0.62}, {0.4, 0.85}, {0.65, 0.85}}}, 4, true, 2},
      {{{{0.65, 0.15}, {0.65, 0.35}, {0.9, 0.35}}}, 3, true, 2},
      {{{{0.2, 0.92}, {0.2, 0.55}, {0.05, 0.55}}}, 3, false, 1.6},
      {{{{0.75, 0.95}, {0.75, 0.55}, {0.95, 0.55}}}, 3, false, 1.6},
      {{{{0.32, 0.05}, {0.5, 0.05}, {0.5, 0.28}}}, 3, false, 1.6},
      {{{{0.92, 0.05}, {0.92, 0.18}, {0.78, 0.18}}}, 3, false, 1.6},
  }};
  // Without this a brush left in the painter would fill the open paths as if they were closed.
  p.setBrush(Qt::NoBrush);
  for (const Trace& trace : traces) {
    QPen pen(rgb(0.86, 0.74, 0.38, trace.bright ? 0.85 : 0.45), trace.width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    QPainterPath path;
    path.moveTo(trace.points[0].x() * w, trace.points[0].y() * h);
    for (int i = 1; i < trace.count; ++i) path.lineTo(trace.points[i].x() * w, trace.points[i].y() * h);
    p.drawPath(path);
  }
  // Each entry is x, y and radius. The positions repeat points of the traces above, so moving a
  // trace means moving its pads as well.
  constexpr std::array<std::array<double, 3>, 16> kPads{{{0.05, 0.2, 4.5},
                                                         {0.3, 0.45, 4},
                                                         {0.55, 0.45, 4},
                                                         {0.55, 0.7, 4},
                                                         {0.85, 0.7, 5},
                                                         {0.1, 0.62, 4.5},
                                                         {0.4, 0.85, 4.5},
                                                         {0.65, 0.85, 4.5},
                                                         {0.65, 0.15, 4.5},
                                                         {0.9, 0.35, 5},
                                                         {0.05, 0.55, 4},
                                                         {0.95, 0.55, 4.5},
                                                         {0.32, 0.05, 4},
                                                         {0.5, 0.28, 4},
                                                         {0.92, 0.05, 4},
                                                         {0.78, 0.18, 4}}};
  for (const auto& [x, y, r] : kPads) {
    fill_circle(p, {x * w, y * h}, r, rgb(0.96, 0.86, 0.48));
    // The dark hole must follow its disc, and both must follow the traces, or the lines would show
    // through it. A radius of 5 gets a hole of 2.1.
    fill_circle(p, {x * w, y * h}, 0.42 * r, rgb(0.03, 0.1, 0.06));
  }
}

// Covers the item with square tiles that each hold two quarter circles around opposite corners.
// The radius is half a tile, so arcs end at the middle of a side, where the neighbour's arc
// continues.
void draw_mosaic(QPainter& p, double w, double h) {
  const QSizeF size(w, h);
  const double s = mosaic_tile(size);
  const double r = s / 2;
  p.setPen(line_pen(rgb(0.88, 0.74, 0.46, 0.55), 1.1));
  p.setBrush(Qt::NoBrush);
  // Quarter circle around a corner, from the start angle sweeping 90 degrees
  // towards growing angles with y pointing down (clockwise on screen).
  const auto quarter = [&](QPainterPath& path, QPointF corner, double start_degrees) {
    const QRectF box(corner.x() - r, corner.y() - r, 2 * r, 2 * r);
    // Qt counts angles anticlockwise, hence the minus signs. arcMoveTo is needed before arcTo,
    // which would otherwise join the second arc to the first with a straight line.
    path.arcMoveTo(box, -start_degrees);
    path.arcTo(box, -start_degrees, -90);
  };
  for (int i = 0; i < mosaic_rows(size); ++i) {
    for (int j = 0; j < mosaic_columns(size); ++j) {
      const double x0 = j * s;
      const double y0 = i * s;
      QPainterPath path;
      // Tiles alternate like a chessboard, so around every second corner four quarters close into
      // a full circle. Around (s, s) tiles (0, 0), (0, 1), (1, 0) and (1, 1) each add one; the
      // corner at (2s, s) gets none.
      if ((i + j) % 2 == 0) {
        quarter(path, {x0, y0}, 0);            // (x0 + r, y0) to (x0, y0 + r)
        quarter(path, {x0 + s, y0 + s}, 180);  // (x0 + s - r, y1) to (x0 + s, y1 - r)
      } else {
        quarter(path, {x0 + s, y0}, 90);   // (x0 + s, y0 + r) to (x0 + s - r, y0)
        quarter(path, {x0, y0 + s}, 270);  // (x0, y1 - r) to (x0 + r, y1)
      }
      p.drawPath(path);
    }
  }
}

void draw_stipple(QPainter& p, double w, double h) {
  const QColor dot = rgb(0.95, 0.92, 0.85, 0.65);
  // Distances are measured against 55 percent of the diagonal, which keeps the density the same in
  // a window of another size with equal proportions.
  const double reference = 0.55 * std::hypot(w, h);
  const QPointF focus(0.42 * w, 0.38 * h);
  for (int i = 0; i < 1500; ++i) {
    const double u = pattern_hash(12.9898, 1.7, 43758.5453, i);
    const double v = pattern_hash(78.233, 3.1, 12345.6789, i);
    const QPointF point(u * w, v * h);
    const double d = std::hypot(point.x() - focus.x(), point.y() - focus.y()) / reference;
    const double k = pattern_hash(43.7, 5, 11111, i);
    // A point survives when its hash is at most 0.85 d, so dots thin out towards the focus and
    // grow dense away from it. At 1920x1080 the bottom right corner has d of about 1.07, a limit
    // of 0.91, and keeps roughly nine points in ten.
    if (k > 0.85 * d) continue;
    // v is also the height fraction, so dots grow from radius 0.6 at the top to nearly 1.3 at the
    // bottom.
    fill_circle(p, point, 0.6 + 0.7 * v, dot);
  }
}

void base(QPainter& p, QSizeF size, QColor color) { p.fillRect(QRectF(QPointF(0, 0), size), color); }

}  // namespace

void paint_background_preset(QPainter& painter, QSizeF size, BackgroundPreset preset) {
  using enum BackgroundPreset;
  const double w = size.width();
  const double h = size.height();
  // An empty item has nothing to paint; leaving before save() keeps save and restore paired.
  if (w <= 0 || h <= 0) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // Switching on the fallback draws a live preset as its static one: topographicLive becomes
  // topographic, auroraLive becomes inkIndigo. A new static preset needs a case here, or its area
  // stays unpainted.
  switch (static_fallback(preset)) {
    case inkIndigo: {
      const std::array<Glow, 2> glows{{{"32324F", 0.6, {0.5, 0.4}, 800}, {"8b7cf6", 0.06, {0.4, 0.35}, 500}}};
      solid_wash(painter, size, "242339", glows);
      break;
    }
    case spaceGrey: {
      const std::array<Glow, 2> glows{{{"2a2b32", 0.7, {0.5, 0.4}, 800}, {"8b7cf6", 0.05, {0.4, 0.55}, 500}}};
      solid_wash(painter, size, "1c1d22", glows);
      break;
    }
    case solidDark: {
      const std::array<Glow, 2> glows{{{"1a1b2e", 0.6, {0.5, 0.4}, 800}, {"8b7cf6", 0.06, {0.4, 0.35}, 500}}};
      solid_wash(painter, size, "0c0d14", glows);
      break;
    }
    case jetBlack: {
      const std::array<Glow, 1> glows{{{"161616", 0.5, {0.5, 0.4}, 800}}};
      solid_wash(painter, size, "000000", glows);
      break;
    }
    case graphPaper:
      base(painter, size, rgb(0.04, 0.06, 0.1));
      // Laid between base and lines, so it brightens the paper without washing over the grid.
      radial_glow(painter, size, {0.4, 0.32}, 700, rgb(1, 1, 1, 0.04));
      draw_graph_paper(painter, w, h);
      break;
    case topographic:
      base(painter, size, rgb(0.04, 0.09, 0.07));
      draw_topographic(painter, w, h);
      break;
    case blueprint:
      base(painter, size, rgb(0.05, 0.2, 0.36));
      draw_blueprint(painter, w, h);
      break;
    case halftone:
      base(painter, size, rgb(0.1, 0.07, 0.16));
      draw_halftone(painter, w, h);
      break;
    case isometric:
      base(painter, size, rgb(0.07, 0.06, 0.12));
      draw_isometric(painter, w, h);
      break;
    case constellation:
      base(painter, size, rgb(0.02, 0.04, 0.1));
      draw_constellation(painter, w, h);
      break;
    case schematic:
      base(painter, size, rgb(0.03, 0.18, 0.1));
      draw_schematic(painter, w, h);
      break;
    case mosaic:
      base(painter, size, rgb(0.1, 0.07, 0.05));
      draw_mosaic(painter, w, h);
      break;
    case stipple:
      base(painter, size, rgb(0.06, 0.05, 0.1));
      draw_stipple(painter, w, h);
      break;
    default: break;
  }
  painter.restore();
}

// Fills the whole area rather than a disc; past the radius the gradient keeps its last, fully
// transparent colour. With opacity 0.6 and radius 800, a point 400 from the centre gets about 0.3.
void paint_radial_glow(QPainter& painter, QSizeF size, QPointF centre, double radius, const QColor& color) {
  QRadialGradient gradient(centre, radius);
  gradient.setColorAt(0, color);
  // Only the alpha drops to zero, so the glow fades out in its own hue.
  QColor clear = color;
  clear.setAlphaF(0);
  gradient.setColorAt(1, clear);
  painter.fillRect(QRectF(QPointF(0, 0), size), gradient);
}

}  // namespace travik::ui
