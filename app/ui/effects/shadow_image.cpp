/*
 * Renders a blurred rounded rectangle in three stages: it paints the shape's coverage into an
 * 8-bit mask, blurs that as floats, then tints it into premultiplied pixels. The image provider
 * splits an id into its parts and hands them to the same renderer. The margin and border functions
 * clamp their input just as the renderer does, so slices computed from them match the image.
 */
#include "app/ui/effects/shadow_image.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

namespace travik::ui {
namespace {

constexpr double kMaxExtent = 200;

// One pass of a running box blur of the given half-width over the alpha
// channel, along rows (horizontal) or columns.
void box_pass(std::vector<float>& alpha, int width, int height, int half, bool horizontal) {
  if (half <= 0) return;
  const int lines = horizontal ? height : width;
  const int length = horizontal ? width : height;
  // Holds the unblurred line, because the results are written back into `alpha` while the window
  // still needs the old values.
  std::vector<float> line(static_cast<size_t>(length));
  const float scale = 1.0f / static_cast<float>(2 * half + 1);
  for (int l = 0; l < lines; ++l) {
    auto at = [&](int i) -> float& {
      return horizontal ? alpha[static_cast<size_t>(l * width + i)] : alpha[static_cast<size_t>(i * width + l)];
    };
    for (int i = 0; i < length; ++i) line[static_cast<size_t>(i)] = at(i);
    float sum = 0;
    // The first window is centred on pixel 0. Positions beyond either end of the line count as 0.
    for (int i = -half; i <= half; ++i) sum += (i >= 0 && i < length) ? line[static_cast<size_t>(i)] : 0.0f;
    for (int i = 0; i < length; ++i) {
      at(i) = sum * scale;
      // The window slides by one sample, so the cost per pixel does not grow with the half-width.
      // With half = 2 and i = 5 it covers 3 to 7; sample 3 leaves and 8 enters.
      const int out = i - half;
      const int in = i + half + 1;
      if (out >= 0) sum -= line[static_cast<size_t>(out)];
      if (in < length) sum += line[static_cast<size_t>(in)];
    }
  }
}

// Three box blurs approximate a Gaussian of standard deviation sigma.
void gaussian_blur(std::vector<float>& alpha, int width, int height, double sigma) {
  if (sigma <= 0) return;
  // A box of width w has variance (w² − 1) / 12, so three of them add up to sigma² when w = √(4
  // sigma² + 1), and the half-width is (w − 1) / 2. For sigma 10 that is 9.51, rounded to 10. The
  // minimum of 1 keeps a small sigma from turning into no blur.
  const int half = std::max(1, static_cast<int>(std::lround((std::sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0)));
  for (int pass = 0; pass < 3; ++pass) {
    box_pass(alpha, width, height, half, true);
    box_pass(alpha, width, height, half, false);
  }
}

}  // namespace

// Covers the reach of the three box passes: a blur of 20 means sigma 10 and half-width 10, so they
// spread 30 pixels, and the margin is 31.
int shadow_margin(double blur) { return static_cast<int>(std::ceil(std::clamp(blur, 0.0, kMaxExtent) * 1.5)) + 1; }

int shadow_border(double blur, double corner) {
  return shadow_margin(blur) + static_cast<int>(std::ceil(std::clamp(corner, 0.0, kMaxExtent)));
}

QImage shadow_image(double blur, double corner, const QColor& color) {
  // Clamped before the side is computed, since the memory used grows with the square of it.
  blur = std::clamp(blur, 0.0, kMaxExtent);
  corner = std::clamp(corner, 0.0, kMaxExtent);
  const int margin = shadow_margin(blur);
  // The stretched middle is wide enough that the blur of one side does not
  // reach across into the other.
  const int side = 2 * shadow_border(blur, corner) + 2 * margin + 2;

  QImage shape(side, side, QImage::Format_Alpha8);
  shape.fill(0);
  {
    // The inner scope ends the painter before the mask's pixels are read below.
    QPainter painter(&shape);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(margin, margin, side - 2 * margin, side - 2 * margin), corner, corner);
    painter.fillPath(path, Qt::black);
  }
  std::vector<float> alpha(static_cast<size_t>(side) * side);
  for (int y = 0; y < side; ++y) {
    const uchar* row = shape.constScanLine(y);
    for (int x = 0; x < side; ++x) alpha[static_cast<size_t>(y * side + x)] = row[x] / 255.0f;
  }
  gaussian_blur(alpha, side, side, blur / 2.0);

  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  const double opacity = color.alphaF();
  for (int y = 0; y < side; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < side; ++x) {
      // The colour's own alpha scales the coverage. The format is premultiplied, so each channel
      // is multiplied by `a` as well.
      const double a = std::clamp(alpha[static_cast<size_t>(y * side + x)] * opacity, 0.0, 1.0);
      row[x] = qRgba(static_cast<int>(std::lround(color.red() * a)), static_cast<int>(std::lround(color.green() * a)),
                     static_cast<int>(std::lround(color.blue() * a)), static_cast<int>(std::lround(255 * a)));
    }
  }
  return image;
}

QImage ShadowImageProvider::requestImage(const QString& id, QSize* size, const QSize&) {
  const QStringList parts = id.split(u'/');
  bool blur_ok = false;
  bool corner_ok = false;
  // A missing part reads as an empty string, which does not parse, so an id that is too short ends
  // up as the clear pixel. Parts after the third are ignored.
  const double blur = parts.value(0).toDouble(&blur_ok);
  const double corner = parts.value(1).toDouble(&corner_ok);
  const QColor color = QColor::fromString(QStringLiteral("#") + parts.value(2));
  QImage image = (blur_ok && corner_ok && color.isValid()) ? shadow_image(blur, corner, color)
                                                           : QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
  // A rendered shadow is at least 6 pixels wide (blur and corner 0 give margin 1 and border 1), so
  // a width of 1 marks the fallback. Its pixels are uninitialised until filled here.
  if (image.width() == 1) image.fill(Qt::transparent);
  if (size) *size = image.size();
  return image;
}

}  // namespace travik::ui
