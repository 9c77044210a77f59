/*
 * Checks the conversions between boxes in image pixels and boxes in canvas points, where the image
 * is scaled to fit the canvas and centred in it. Clamping runs from a table of rectangles against
 * one fixed image size. The other tests use canvases chosen so that scale and offset are round
 * numbers, and no test depends on another.
 */
#include "card_editor/logic/occlusion_geometry.h"

#include <gtest/gtest.h>

namespace travik::card_editor {
namespace {

constexpr Size kImage{100, 80};

struct ClampCase {
  const char* name;
  Rect rect;
  // Empty when no part of the rectangle lies in the image, or when it has no area.
  std::optional<Rect> clamped;
};

class ClampTest : public testing::TestWithParam<ClampCase> {};

TEST_P(ClampTest, CutsToTheImage) { EXPECT_EQ(clamp_to_image(GetParam().rect, kImage), GetParam().clamped); }

// A negative width or height is turned round before cutting: 50 - 30 = 20 and 40 - 20 = 20 give
// the corner of DraggedBackwards. OverhangsLeft runs from -20 to 50, so 50 of its 70 pixels
// remain.
INSTANTIATE_TEST_SUITE_P(Cases, ClampTest,
                         testing::Values(ClampCase{"Inside", {10, 10, 20, 20}, Rect{10, 10, 20, 20}},
                                         ClampCase{"OverhangsLeft", {-20, 10, 70, 20}, Rect{0, 10, 50, 20}},
                                         ClampCase{"OverhangsRightAndBottom", {90, 70, 30, 30}, Rect{90, 70, 10, 10}},
                                         ClampCase{"DraggedBackwards", {50, 40, -30, -20}, Rect{20, 20, 30, 20}},
                                         ClampCase{"WhollyLeft", {-50, 0, 20, 10}, std::nullopt},
                                         ClampCase{"WhollyAbove", {10, -30, 20, 10}, std::nullopt},
                                         ClampCase{"WhollyRight", {120, 10, 20, 10}, std::nullopt},
                                         ClampCase{"ZeroWidth", {10, 10, 0, 10}, std::nullopt}),
                         [](const testing::TestParamInfo<ClampCase>& info) { return info.param.name; });

TEST(OcclusionGeometryTest, NothingIsKeptWithoutAnImage) {
  EXPECT_FALSE(clamp_to_image({1, 1, 5, 5}, {0, 0}));
  EXPECT_EQ(view_rect({1, 1, 5, 5}, {0, 0, 300, 200}, {0, 0}), Rect{});
  // With no image to fit, the answer is the canvas itself, not an empty rectangle.
  EXPECT_EQ(fitted_image_rect({0, 0, 300, 200}, {0, 0}), (Rect{0, 0, 300, 200}));
}

// A 200 x 100 image in a 400 x 100 canvas: scale 1, bands of 100 on each side.
TEST(OcclusionGeometryTest, WideCanvasCentresTheImageBetweenBands) {
  const Rect canvas{0, 0, 400, 100};
  const Size image{200, 100};
  EXPECT_EQ(fitted_image_rect(canvas, image), (Rect{100, 0, 200, 100}));
  EXPECT_EQ(view_rect({10, 20, 30, 40}, canvas, image), (Rect{110, 20, 30, 40}));
  EXPECT_EQ(image_point({50, 50}, canvas, image), (Point{0, 50}));  // left band -> left edge
  // 500 - 100 = 400 lies past the right edge and 120 below the bottom, so both stop at the far
  // corner.
  EXPECT_EQ(image_point({500, 120}, canvas, image), (Point{200, 100}));
}

// A 400 x 200 image in a 200 x 100 canvas: half scale, no bands.
TEST(OcclusionGeometryTest, ScalesViewPointsToImagePixels) {
  const Rect canvas{0, 0, 200, 100};
  const Size image{400, 200};
  EXPECT_EQ(image_point({20, 10}, canvas, image), (Point{40, 20}));
  EXPECT_EQ(view_rect({40, 20, 80, 80}, canvas, image), (Rect{20, 10, 40, 40}));
  // A drag from the bottom-right to the top-left spans the same box.
  EXPECT_EQ(spanned_rect({60, 50}, {20, 10}), spanned_rect({20, 10}, {60, 50}));
  EXPECT_EQ(spanned_rect({60, 50}, {20, 10}), (Rect{20, 10, 40, 40}));
}

TEST(OcclusionGeometryTest, ResizeKeepsTheTopLeftAndStopsAtTwoPoints) {
  const Rect canvas{0, 0, 200, 100};
  const Size image{400, 200};
  EXPECT_EQ(resized_image_rect({20, 10}, {60, 50}, canvas, image), (Rect{40, 20, 80, 80}));
  // Dragged above and left of the origin: 2 canvas points = 4 image pixels.
  EXPECT_EQ(resized_image_rect({20, 10}, {5, 5}, canvas, image), (Rect{40, 20, 4, 4}));
}

TEST(OcclusionGeometryTest, HandleIsCentredOnTheCornerAndKeptInside) {
  const Rect canvas{0, 0, 400, 100};
  // The box corner is (30, 30) and the handle starts 9 before it, so it is 18 wide. At the canvas
  // corner (400, 100) it would overhang, so it stops at 400 - 18 = 382 and 100 - 18 = 82.
  EXPECT_EQ(handle_origin({10, 10, 20, 20}, canvas), (Point{21, 21}));
  EXPECT_EQ(handle_origin({380, 90, 20, 10}, canvas), (Point{382, 82}));
}

}  // namespace
}  // namespace travik::card_editor
