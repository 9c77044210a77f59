/*
 * Covers the path of a picture from card text to a model request: finding the sources, reading the
 * file, naming its type and fingerprinting the set. Sources come back in a fixed order without
 * repeats, which matters because the fingerprint depends on order. File tests use a temporary
 * folder as the media root.
 */
#include "core/ai/vision.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/ai/text_util.h"
#include "tests/support/temp_dir.h"

namespace travik::ai {
namespace {

TEST(CollectImageSrcs, OrderAndDuplicates) {
  struct Case {
    const char* content;
    std::vector<std::string> srcs;
  } cases[] = {
      {"<IMG class='x' SRC='a.png'>", {"a.png"}},
      {"![alt](b.png \"title\")", {"b.png"}},
      {"<img src=\"a.png\"> and ![x](a.png)", {"a.png"}},
      {"![x](first.png) then <img src=\"second.png\">", {"first.png", "second.png"}},
      {"{\"imageSrc\": \"  occ.png \", \"other\": 1}", {"occ.png"}},
      {"{\"front\": \"x\"}", {}},
      {"<img src=\"   \"> <img srcset=\"no.png\"> <img src=\"yes.png\">", {"yes.png"}},
      {"\u00e9\u00e9 <img src=\"u.png\"> ![m](\u00e9.png)", {"u.png", "\u00e9.png"}},
  };
  // Tags and Markdown images are merged by position in the text, and a source found in both forms
  // is kept once. Blank sources are dropped, and srcset must not be mistaken for src.
  for (const Case& c : cases) EXPECT_EQ(collect_image_srcs(c.content), c.srcs) << c.content;
}

TEST(CollectImageSrcs, OcclusionImageComesFirst) {
  // The JSON of an occlusion card holding an img tag in another field.
  EXPECT_EQ(collect_image_srcs(R"({"header":"<img src='h.png'>","imageSrc":"occ.png"})"),
            (std::vector<std::string>{"occ.png", "h.png"}));
}

TEST(ReadLocal, StaysInsideTheMediaFolder) {
  travik::testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "sub");
  std::ofstream(dir.path() / "sub" / "pic.PNG", std::ios::binary) << "png-bytes";
  std::ofstream(dir.path() / "empty.png", std::ios::binary);
  std::ofstream(dir.path() / "note.svg", std::ios::binary) << "<svg/>";

  auto image = read_local(dir.path(), "sub/pic.PNG");
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->bytes, "png-bytes");
  EXPECT_EQ(image->mime, "image/png");
  // The empty file exists and has a good extension, yet is refused for having no bytes; note.svg
  // has bytes but an unsupported type.
  for (const char* refused :
       {"../sub/pic.PNG", "sub/..pic.png", "/etc/hosts.png", "empty.png", "note.svg", "missing.png"}) {
    EXPECT_FALSE(read_local(dir.path(), refused).has_value()) << refused;
  }
}

TEST(ReadLocal, RefusesLinksThatLeaveTheMediaFolder) {
  travik::testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "media");
  std::ofstream(dir.path() / "secret.png", std::ios::binary) << "outside";
  std::ofstream(dir.path() / "media" / "inside.png", std::ios::binary) << "inside";
  std::filesystem::create_symlink(dir.path() / "secret.png", dir.path() / "media" / "escape.png");
  std::filesystem::create_directory_symlink(dir.path(), dir.path() / "media" / "up");
  std::filesystem::create_symlink(dir.path() / "media" / "inside.png", dir.path() / "media" / "alias.png");

  EXPECT_FALSE(read_local(dir.path() / "media", "escape.png").has_value());
  EXPECT_FALSE(read_local(dir.path() / "media", "up/secret.png").has_value());
  // A link is judged by where it ends, not refused for being one: alias.png resolves to a file
  // inside the folder and is read.
  auto alias = read_local(dir.path() / "media", "alias.png");
  ASSERT_TRUE(alias.has_value());
  EXPECT_EQ(alias->bytes, "inside");
}

TEST(MimeFromExt, Table) {
  EXPECT_EQ(mime_from_ext("photo.JPG"), "image/jpeg");
  EXPECT_EQ(mime_from_ext("a/b.c/photo.jpeg"), "image/jpeg");
  EXPECT_EQ(mime_from_ext("x.webp"), "image/webp");
  EXPECT_EQ(mime_from_ext("x.gif"), "image/gif");
  // A name needs text on both sides of the dot, and a dot in a folder name does not count.
  for (const char* none : {".png", "name.", "x.svg", "noext", "dir.png/file"})
    EXPECT_FALSE(mime_from_ext(none)) << none;
}

TEST(ImageFingerprint, DependsOnImagesAndOrder) {
  EXPECT_EQ(image_fingerprint({}), "e3b0c44298fc1c14");
  const std::vector<std::string> ab = {"a", "b"};
  const std::vector<std::string> ba = {"b", "a"};
  const std::vector<std::string> joined = {"ab"};
  EXPECT_NE(image_fingerprint(ab), image_fingerprint(ba));
  EXPECT_NE(image_fingerprint(ab), image_fingerprint(joined));
  // Each entry is followed by a zero byte, so {"a", "b"} and {"ab"} hash different input. The
  // explicit length 4 is needed because a plain literal would stop at the first zero.
  EXPECT_EQ(image_fingerprint(ab), sha256_hex(std::string("a\0b\0", 4)).substr(0, 16));
}

}  // namespace
}  // namespace travik::ai
