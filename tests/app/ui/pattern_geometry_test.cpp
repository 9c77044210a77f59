/*
 * Checks the measures that background patterns are laid out by, which follow from the area's size,
 * and then the painted result. The painter is judged without stored pictures: one render is
 * compared with another, or single pixels are read.
 */
#include "app/ui/backgrounds/pattern_geometry.h"
#include "app/ui/backgrounds/pattern_painter.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace travik::ui {
namespace {

TEST(PatternGeometry, GraphPaperStepAndLineCounts) {
  EXPECT_DOUBLE_EQ(graph_paper_step({720, 360}), 10);
  // 720 / 10 makes 72 steps, and the count is one more than the steps.
  EXPECT_EQ(grid_line_count(720, 10, 0.5), 73);
  EXPECT_EQ(grid_line_count(360, 10, 0.5), 37);
  EXPECT_DOUBLE_EQ(graph_paper_step({100, 100}), 8);
}

TEST(PatternGeometry, BlueprintTitleBlockOnlyWhenItFits) {
  EXPECT_DOUBLE_EQ(blueprint_margin({400, 300}), 13.5);
  const QRectF block = blueprint_title_block({400, 300});
  EXPECT_DOUBLE_EQ(block.width(), 128);
  EXPECT_DOUBLE_EQ(block.height(), 0.36 * 128);
  EXPECT_DOUBLE_EQ(block.right(), 400 - 13.5);
  EXPECT_TRUE(blueprint_title_block({120, 300}).isEmpty());
}

TEST(PatternGeometry, MosaicTilesOverrunTheEdges) {
  EXPECT_DOUBLE_EQ(mosaic_tile({100, 100}), 12);
  // Nine tiles of 12 already cover 108 of the 100 units; the count of 10 reaches 120.
  EXPECT_EQ(mosaic_columns({100, 100}), 10);
  EXPECT_EQ(mosaic_rows({100, 100}), 10);
}

QImage render(BackgroundPreset preset, QSize size) {
  QImage image(size, QImage::Format_ARGB32);
  // A new QImage holds undefined memory. Starting from transparent also gives the alpha checks
  // below their meaning: 255 in a corner can come only from the painter.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  paint_background_preset(painter, QSizeF(size), preset);
  return image;
}

TEST(PatternPainter, DrawingIsDeterministicAndCoversTheArea) {
  for (BackgroundPreset preset : {BackgroundPreset::constellation, BackgroundPreset::stipple, BackgroundPreset::mosaic,
                                  BackgroundPreset::blueprint}) {
    const QImage first = render(preset, {160, 120});
    EXPECT_EQ(first, render(preset, {160, 120})) << static_cast<int>(preset);
    EXPECT_EQ(qAlpha(first.pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(first.pixel(159, 119)), 255);
  }
}

TEST(PatternPainter, LivePresetDrawsItsFallbackAndSolidsTheirBase) {
  EXPECT_EQ(render(BackgroundPreset::isometricLive, {64, 48}), render(BackgroundPreset::isometric, {64, 48}));
  const QImage black = render(BackgroundPreset::jetBlack, {2000, 2000});
  // Far corner lies outside both glows: the bare base colour.
  EXPECT_EQ(QColor(black.pixel(1999, 1999)), QColor(0, 0, 0));
}

}  // namespace
}  // namespace travik::ui
