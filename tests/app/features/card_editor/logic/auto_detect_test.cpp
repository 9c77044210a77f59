/*
 * Checks the two calculations around automatic box detection: the pixel size a picture is sent at,
 * and the cutting of proposed regions to the image. The size brings a longer side above 1536 down
 * to 1536 and keeps the ratio, or is absent when a side comes out as zero. The proposals are taken
 * in order, those without a finite area on the image are skipped, and at most 100 boxes come back.
 */
#include "card_editor/logic/auto_detect.h"

#include <gtest/gtest.h>

#include <limits>

namespace travik::card_editor {
namespace {

TEST(AutoDetectTest, ThePictureIsScaledDownToItsLongerSideAndNeverUp) {
  struct Case {
    int width, height;
    std::optional<PixelSize> sent;
  };
  const Case cases[] = {
      {4000, 3000, PixelSize{1536, 1152}},  // 3000 * 1536/4000 = 1152 exactly
      {3000, 4000, PixelSize{1152, 1536}},
      {1000, 800, PixelSize{1000, 800}},  // small enough: unchanged
      {1536, 1536, PixelSize{1536, 1536}},
      {3001, 2, PixelSize{1536, 1}},  // 2 * 1536/3001 = 1.02 -> 1
      {3072, 1, PixelSize{1536, 1}},  // 1 * 0.5 = 0.5, a half rounds away from zero
      {5000, 1, std::nullopt},        // 1 * 0.3072 -> 0: nothing to send
      {0, 600, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    EXPECT_EQ(auto_detect_size(c.width, c.height), c.sent);
  }
}

TEST(AutoDetectTest, ProposalsAreCutToTheImageAndUnusableOnesSkipped) {
  constexpr Size kImage{800, 600};
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  // The second proposal spans x from -20 to 50, so cutting at 0 leaves a width of 50; the corner
  // one is cut at 800 and 600 to 20 by 10. A missing label comes back as an empty string.
  const std::vector<OcclusionRegion> proposals{
      {10, 20, 30, 40, std::nullopt}, {-20, 10, 70, 20, "Aorta"},      // overhangs the left edge
      {900, 10, 50, 50, "beside"},                                     // wholly right of the image
      {0, 0, kInf, 10, "endless"},                                     // would become the image's full width
      {kNaN, 0, 10, 10, "nan"},       {780, 590, 100, 100, "corner"},  // overhangs right and bottom
      {100, 100, 0, 10, "flat"},
  };
  EXPECT_EQ(
      usable_proposals(proposals, kImage),
      (std::vector<ProposedBox>{{{10, 20, 30, 40}, ""}, {{0, 10, 50, 20}, "Aorta"}, {{780, 590, 20, 10}, "corner"}}));
  EXPECT_TRUE(usable_proposals(proposals, {0, 0}).empty()) << "no image staged";
}

TEST(AutoDetectTest, AtMostTheCapOfBoxesIsTaken) {
  std::vector<OcclusionRegion> many;
  for (int i = 0; i < 150; ++i) many.push_back({static_cast<double>(i), 0, 1, 1, std::nullopt});
  many.insert(many.begin(), {-10, -10, 1, 1, "outside"});  // skipped, so not counted
  const auto boxes = usable_proposals(many, {1000, 1000});
  ASSERT_EQ(boxes.size(), 100u);
  EXPECT_EQ(boxes.front().rect.x, 0);
  // The boxes kept have x from 0 to 99. Had the skipped one counted towards the cap, the last x
  // would be 98.
  EXPECT_EQ(boxes.back().rect.x, 99);
}

}  // namespace
}  // namespace travik::card_editor
