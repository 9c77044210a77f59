#include "core/packages/occlusion_json.h"

#include <gtest/gtest.h>

namespace travik::packages {
namespace {

TEST(RewriteOcclusionJson, PointsTheImageAtTheStoredFile) {
  MediaNameMap media{{"heart.png", "u1.png"}};
  EXPECT_EQ(rewrite_occlusion_json(media, R"({"z":1,"imageSrc":"heart.png","a":[2]})").value(),
            R"({"a":[2],"imageSrc":"/media/u1.png","z":1})");
  EXPECT_EQ(rewrite_occlusion_json(media, R"({"imageSrc":"other.png"})").value(), R"({"imageSrc":"other.png"})");
}

TEST(RewriteOcclusionJson, MalformedJsonIsInvalidInput) {
  auto rewritten = rewrite_occlusion_json({}, "");
  ASSERT_FALSE(rewritten.has_value());
  EXPECT_EQ(rewritten.error().kind(), TravikError::Kind::InvalidInput);
  EXPECT_TRUE(rewritten.error().message().starts_with("malformed occlusion JSON: "));
}

// A note field of a few hundred kilobytes nested this deep used to be parsed
// and then written back by a recursive writer that ran out of stack.
TEST(RewriteOcclusionJson, DeepNestingIsRefusedNotWalked) {
  const std::string deep = "{\"imageSrc\":\"a.png\",\"shapes\":" + std::string(200'000, '[') +
                           std::string(200'000, ']') + "}";
  auto rewritten = rewrite_occlusion_json({{"a.png", "u.png"}}, deep);
  ASSERT_FALSE(rewritten.has_value());
  EXPECT_EQ(rewritten.error().kind(), TravikError::Kind::InvalidInput);
  EXPECT_EQ(rewritten.error().message(), "malformed occlusion JSON: JSON nests deeper than 100 levels");
}

}  // namespace
}  // namespace travik::packages
