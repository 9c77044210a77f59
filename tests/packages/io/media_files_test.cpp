/*
 * Checks how a media name becomes a file on disk. The name helpers are tested on plain strings,
 * while the writer tests use real temporary directories and look at what is left in them. The
 * writer returns the name it used, which can differ from the one asked for, so a caller must keep
 * the returned one.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/packages/media_names.h"
#include "core/packages/media_writer.h"
#include "tests/support/temp_dir.h"

namespace travik::packages {
namespace {

TEST(SafeMediaName, LastPartOrNone) {
  // The last path part is kept, and a trailing `/` or `/.` is passed over, so `img.png/.` gives
  // `img.png`. Hidden names, `..` and a name with a zero byte give none.
  std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"img.png", "img.png"},    {"a/b/img.png", "img.png"}, {"../../img.png", "img.png"},
      {"img.png/", "img.png"},   {"img.png/.", "img.png"},   {"a/..", std::nullopt},
      {"", std::nullopt},        {"/", std::nullopt},        {".", std::nullopt},
      {".hidden", std::nullopt}, {"a\\b.png", "a\\b.png"},   {std::string("a\0b", 3), std::nullopt},
      {"/etc/passwd", "passwd"}};
  for (const auto& [input, expected] : cases) EXPECT_EQ(safe_media_name(input), expected) << input;
}

TEST(MediaExtension, AsAPathGivesIt) {
  EXPECT_EQ(media_extension("a.tar.gz"), "gz");
  EXPECT_EQ(media_extension("PHOTO.JPG"), "JPG");
  EXPECT_EQ(media_extension("dir/x"), std::nullopt);
  EXPECT_EQ(media_extension(".bashrc"), std::nullopt);
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(MediaWriter, NeverOverwritesADifferentFileAndReusesAnEqualOne) {
  testing::TempDir dir;
  EXPECT_EQ(write_media_file(dir.path(), "a.png", "one").value(), "a.png");
  EXPECT_EQ(write_media_file(dir.path(), "a.png", "one").value(), "a.png");
  EXPECT_EQ(write_media_file(dir.path(), "a.png", "two").value(), "a-1.png");
  EXPECT_EQ(write_media_file(dir.path(), "a.png", "three").value(), "a-2.png");
  EXPECT_EQ(read_file(dir.path() / "a.png"), "one");
  EXPECT_EQ(read_file(dir.path() / "a-1.png"), "two");
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 3u);  // no temporary file stays behind
}

TEST(MediaWriter, DoesNotWriteThroughALink) {
  testing::TempDir dir;
  testing::TempDir outside;
  // The target does not exist, so a check that follows the link would find the name free, and the
  // write would create a file in the other directory.
  std::filesystem::create_symlink(outside.path() / "target.png", dir.path() / "a.png");
  auto written = write_media_file(dir.path(), "a.png", "data");
  ASSERT_TRUE(written.has_value()) << written.error().display();
  EXPECT_EQ(*written, "a-1.png");
  EXPECT_FALSE(std::filesystem::exists(outside.path() / "target.png"));
}

TEST(MediaWriter, RefusesUnsafeNames) {
  testing::TempDir dir;
  // The writer refuses such names and does not repair them: `a/b` is not cut down to `b`.
  for (std::string name : {"../x", "..", ".", "", ".htaccess", "a/b"}) {
    EXPECT_FALSE(write_media_file(dir.path(), name, "x").has_value()) << name;
  }
}

}  // namespace
}  // namespace travik::packages
