/*
 * Checks parse_proposed_regions, which finds a JSON array of boxes in a free-text reply and turns
 * it into pixel regions for an image of the given width and height. An unusable reply or image
 * size gives an empty list rather than an error, while a single bad box is dropped and its
 * neighbours stay.
 */
#include "core/packages/occlusion_regions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace travik::packages {
namespace {

using Regions = std::vector<OcclusionRegion>;

TEST(OcclusionRegions, FindsTheArrayInsideProse) {
  Regions expected{{120, 64, 90, 28, "Nucleus"}};
  const std::string array = R"([{"x": 120, "y": 64, "width": 90, "height": 28, "label": "Nucleus"}])";
  EXPECT_EQ(parse_proposed_regions("Here you go: " + array + " Done.", 800, 600), expected);
  EXPECT_EQ(parse_proposed_regions("```json\n" + array + "\n```\nmore [x] text", 800, 600), expected);
  // The bracket and the escaped quote belong to the label, so neither may end the array.
  Regions tricky{{1, 1, 2, 2, "a]\"b"}};
  EXPECT_EQ(parse_proposed_regions(R"([{"x":1,"y":1,"width":2,"height":2,"label":"a]\"b"}])", 800, 600), tricky);
}

TEST(OcclusionRegions, UnusableRepliesGiveNothing) {
  const std::string good = R"([{"x":1,"y":1,"width":2,"height":2}])";
  // A bracketed word before a good array is enough to lose it, though one after it does no harm.
  for (const std::string& reply : {std::string("[note] ") + good, std::string("no array"), std::string("[1, 2"),
                                   std::string("[{\"x\":1,}]"), std::string("[{'x':1}]")}) {
    EXPECT_TRUE(parse_proposed_regions(reply, 800, 600).empty()) << reply;
  }
  for (double bad : {0.0, -5.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
    EXPECT_TRUE(parse_proposed_regions(good, bad, 600).empty());
    EXPECT_TRUE(parse_proposed_regions(good, 800, bad).empty());
  }
}

TEST(OcclusionRegions, CoordinateConventions) {
  // Fractions scale with the image: 0.1 * 1000 = 100, 0.2 * 500 = 100, 0.3 * 1000 = 300 and 0.1 *
  // 500 = 50.
  EXPECT_EQ(parse_proposed_regions(R"([{"x":0.1,"y":0.2,"width":0.3,"height":0.1}])", 1000, 500),
            (Regions{{100, 100, 300, 50, std::nullopt}}));
  // Ones count as fractions too, so this is the whole image and not a single pixel.
  EXPECT_EQ(parse_proposed_regions(R"([{"x":0,"y":0,"width":1,"height":1}])", 640, 480),
            (Regions{{0, 0, 640, 480, std::nullopt}}));
  // Read here as top, left, bottom, right in thousandths: x = 200 * 300 / 1000 = 60, y = 100 * 200
  // / 1000 = 20, width = (400 - 200) * 300 / 1000 = 60, height = (300 - 100) * 200 / 1000 = 40. As
  // pixels the box would run past the edge.
  EXPECT_EQ(parse_proposed_regions("[[100, 200, 300, 400]]", 300, 200), (Regions{{60, 20, 60, 40, std::nullopt}}));
  EXPECT_EQ(parse_proposed_regions("[[100, 200, 300, 400]]", 1000, 1000),
            (Regions{{100, 200, 300, 400, std::nullopt}}));
}

TEST(OcclusionRegions, FlipsClipsAndSkips) {
  // A negative width extends to the left: 100 - 40 = 60 becomes the new x.
  EXPECT_EQ(parse_proposed_regions(R"([{"x":100,"y":10,"width":-40,"height":20}])", 800, 600),
            (Regions{{60, 10, 40, 20, std::nullopt}}));
  // The span from -10 to 20 is cut to 0 to 20; a box starting at 900 lies outside the 800 pixels.
  EXPECT_EQ(parse_proposed_regions(R"([{"x":-10,"y":0,"width":30,"height":10},{"x":900,"y":0,"width":5,"height":5}])",
                                   800, 600),
            (Regions{{0, 0, 20, 10, std::nullopt}}));
  // A text coordinate or a missing height drops the box, but a label that is not text only loses
  // the label.
  EXPECT_EQ(parse_proposed_regions(
                R"([{"x":"12","y":0,"width":5,"height":5},{"x":1,"y":0,"width":5},)"
                R"({"x":2,"y":3,"width":4,"height":5,"label":7},{"x":3,"y":3,"width":4,"height":5,"label":"k"}])",
                800, 600),
            (Regions{{2, 3, 4, 5, std::nullopt}, {3, 3, 4, 5, "k"}}));
}

}  // namespace
}  // namespace travik::packages
