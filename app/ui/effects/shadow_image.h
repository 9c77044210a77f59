// Drop shadows as nine-patch images, so that they draw the same on every
// scene-graph renderer (the software renderer has no shader effects) and
// cost one image per look, however large the shadowed panel.
//
// A shadow image is a rounded rectangle of corner radius `corner`, blurred
// by a Gaussian whose blur radius is `blur` (standard deviation blur / 2),
// tinted `color` (its alpha included), with `shadow_margin(blur)` pixels of
// blur all round. Stretched as a BorderImage whose four borders are
// shadow_border(blur, corner), it fits any rectangle at least as large as
// its corners.
#pragma once

#include <QColor>
#include <QImage>
#include <QQuickImageProvider>

namespace travik::ui {

// How far the blur reaches beyond the shape, in pixels.
int shadow_margin(double blur);
// The nine-patch border: margin plus corner.
int shadow_border(double blur, double corner);

// The image; its size is 2 * (shadow_border + shadow_margin) + 2 square. Corner and blur
// are clamped to 0..200.
QImage shadow_image(double blur, double corner, const QColor& color);

// "image://travikshadow/<blur>/<corner>/<aarrggbb>" (hex digits, no '#')
// gives shadow_image(); a malformed id gives one clear pixel.
class ShadowImageProvider : public QQuickImageProvider {
 public:
  ShadowImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
  QImage requestImage(const QString& id, QSize* size, const QSize& requested_size) override;
};

}  // namespace travik::ui
