/*
 * Checks rewrite_occlusion_json, which parses an occlusion field, points its picture at a stored
 * media file, sanitises the texts inside and writes the JSON back. Results are compared as whole
 * strings, so key order and escaping count as well. Input that cannot be parsed comes back as an
 * InvalidInput error instead of a value.
 */
#include "core/packages/occlusion_json.h"

#include <gtest/gtest.h>

namespace travik::packages {
namespace {

TEST(RewriteOcclusionJson, PointsTheImageAtTheStoredFile) {
  MediaNameMap media{{"heart.png", "u1.png"}};
  // Output is compact with sorted keys: a, imageSrc, z, although z came first in the input.
  EXPECT_EQ(rewrite_occlusion_json(media, R"({"z":1,"imageSrc":"heart.png","a":[2]})").value(),
            R"({"a":[2],"imageSrc":"/media/u1.png","z":1})");
}

TEST(RewriteOcclusionJson, ImageStaysInsideTheMediaDirectory) {
  struct Case {
    const char* given;
    const char* expected;
  };
  // With no entry in the media map, the last path segment is kept and percent-encoded under
  // /media/, so the colon of the script source becomes %3A. Where no file name remains, as with ..
  // or an object, the key is dropped.
  const Case cases[] = {
      {R"({"imageSrc":"other.png"})", R"({"imageSrc":"/media/other.png"})"},
      {R"({"imageSrc":"/media/u2.png"})", R"({"imageSrc":"/media/u2.png"})"},
      {R"({"imageSrc":"/media/../../etc/passwd"})", R"({"imageSrc":"/media/passwd"})"},
      {R"({"imageSrc":"/media/%2e%2e/x.png"})", R"({"imageSrc":"/media/x.png"})"},
      {R"({"imageSrc":"https://evil.example/track.png"})", R"({"imageSrc":"/media/track.png"})"},
      {R"j({"imageSrc":"javascript:alert(1)"})j", R"({"imageSrc":"/media/javascript%3Aalert%281%29"})"},
      {R"({"imageSrc":".."})", R"({})"},
      {R"({"imageSrc":{"x":1}})", R"({})"},
  };
  for (const auto& c : cases) EXPECT_EQ(rewrite_occlusion_json({}, c.given).value(), c.expected) << c.given;
}

TEST(RewriteOcclusionJson, TextsAreSanitised) {
  // The note contains a bracket followed by a quote, which would end a plain raw string, hence the
  // j delimiter.
  EXPECT_EQ(rewrite_occlusion_json({}, R"j({"shapes":[{"label":"<img src=x onerror=alert(1)>Aorta <b>x</b>"}],)j"
                                       R"j("note":"[a](javascript:alert(1))"})j")
                .value(),
            R"j({"note":"[a](#)","shapes":[{"label":"Aorta <b>x</b>"}]})j");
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
  // The brackets balance, so only the depth, 200000 against a limit of 100, can cause the refusal.
  const std::string deep =
      "{\"imageSrc\":\"a.png\",\"shapes\":" + std::string(200'000, '[') + std::string(200'000, ']') + "}";
  auto rewritten = rewrite_occlusion_json({{"a.png", "u.png"}}, deep);
  ASSERT_FALSE(rewritten.has_value());
  EXPECT_EQ(rewritten.error().kind(), TravikError::Kind::InvalidInput);
  EXPECT_EQ(rewritten.error().message(), "malformed occlusion JSON: JSON nests deeper than 100 levels");
}

}  // namespace
}  // namespace travik::packages
