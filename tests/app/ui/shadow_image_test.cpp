#include "app/ui/effects/shadow_image.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cmath>

namespace travik::ui {
namespace {

double alpha_at(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)) / 255.0; }

// A Gaussian blur of a straight edge: half the opacity on the edge, and
// 1 - Phi(2) = 2.3 % of it two standard deviations (one blur radius) out.
TEST(ShadowImage, EdgeFollowsAGaussianOfTheBlurRadius) {
  const double blur = 16;
  const double corner = 20;
  const QImage image = shadow_image(blur, corner, QColor(0, 0, 0, 128));
  const int side = image.width();
  ASSERT_EQ(side, 2 * (shadow_border(blur, corner) + shadow_margin(blur)) + 2);
  const int margin = shadow_margin(blur);
  const int mid = side / 2;
  const double opacity = 128 / 255.0;
  EXPECT_NEAR(alpha_at(image, mid, mid), opacity, 0.01);  // inside: the full tint
  EXPECT_NEAR((alpha_at(image, margin, mid) + alpha_at(image, margin - 1, mid)) / 2, 0.5 * opacity,
              0.04);  // on the edge
  EXPECT_NEAR(alpha_at(image, margin - static_cast<int>(blur), mid), 0.023 * opacity, 0.02);
  EXPECT_LT(alpha_at(image, 0, mid), 0.01);                                              // the margin holds the blur
  EXPECT_LT(alpha_at(image, margin + 2, margin + 2), alpha_at(image, mid, margin + 2));  // the corner is round
  // Symmetric, so the nine-patch stretches it the same on every side.
  EXPECT_EQ(image.pixel(margin - 3, mid), image.pixel(side - 1 - (margin - 3), mid));
  EXPECT_EQ(image.pixel(mid, margin - 3), image.pixel(mid, side - 1 - (margin - 3)));
}

TEST(ShadowImage, KeepsTheColourAndReadsItsId) {
  ShadowImageProvider provider;
  QSize size;
  const QImage violet = provider.requestImage("10/20/388b7cf6", &size, {});
  const int side = 2 * (shadow_border(10, 20) + shadow_margin(10)) + 2;
  EXPECT_EQ(size, QSize(side, side));
  const QColor centre = QColor::fromRgba(violet.pixel(size.width() / 2, size.height() / 2));
  // Stored premultiplied: 0x38 alpha, the violet scaled by it.
  EXPECT_NEAR(centre.alpha(), 0x38, 1);
  EXPECT_NEAR(centre.red(), 0x8b * 0x38 / 255.0, 1.5);
  EXPECT_NEAR(centre.blue(), 0xf6 * 0x38 / 255.0, 1.5);

  for (const char* bad : {"", "x/20/ff000000", "10/20/nothex", "10"}) {
    const QImage image = provider.requestImage(bad, &size, {});
    EXPECT_EQ(size, QSize(1, 1)) << bad;
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << bad;
  }
}

}  // namespace
}  // namespace travik::ui
