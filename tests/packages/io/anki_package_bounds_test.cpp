// Small packages that would write far more than they hold: the sizes the
// archive declares stop them before the bytes reach the disk, and media no
// note uses are never written at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/clock/wall_clock.h"
#include "core/packages/anki_package_reader.h"
#include "tests/packages/io/zip_builder.h"
#include "tests/packages/services/anki_package_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/written_bytes.h"

namespace travik::packages {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kMiB = 1 << 20;

using testing::bytes_written_so_far;
using testing::deflated_zeros;
using testing::folder_bytes;

class AnkiPackageBoundsTest : public ::testing::Test {
 protected:
  std::string write_package(const std::string& bytes) {
    std::string path = dir_.file("hostile.apkg");
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  fs::path media() const { return dir_.path() / "media"; }

  testing::TempDir dir_;
  testing::PrivateTmpdir tmpdir_;
};

// 20 files of 100 MiB in a package of about 2 MB, named by no note.
TEST_F(AnkiPackageBoundsTest, MediaNoNoteUsesAreNeverWritten) {
  const testing::RawZipEntry zeros = deflated_zeros("0", 100 * kMiB);
  std::vector<testing::RawZipEntry> entries = {testing::stored_entry(
      "collection.anki2",
      testing::legacy_collection("INSERT INTO notes VALUES (1, 1700, 'q' || char(31) || 'a', '');"))};
  std::string manifest = "{";
  for (int i = 0; i < 20; ++i) {
    testing::RawZipEntry copy = zeros;
    copy.name = std::to_string(i);
    entries.push_back(std::move(copy));
    manifest += (i ? ",\"" : "\"") + std::to_string(i) + "\":\"big" + std::to_string(i) + ".bin\"";
  }
  entries.push_back(testing::stored_entry("media", manifest + "}"));
  const std::string path = write_package(testing::build_zip(entries));
  ASSERT_LT(fs::file_size(path), 3 * kMiB);

  for (auto how : {MediaExtraction::After, MediaExtraction::Alongside}) {
    const std::uint64_t before = bytes_written_so_far();
    auto parsed = parse_apkg(path, media().string(), nullptr, how, system_clock()->utc_now().date);
    const std::uint64_t written = bytes_written_so_far() - before;
    ASSERT_TRUE(parsed.has_value()) << parsed.error().display();
    EXPECT_TRUE(parsed->media.empty());
    EXPECT_EQ(folder_bytes(media()), 0u);
    EXPECT_LE(written, 64 * kMiB);
  }
}

// Media a note does use still stop at a multiple of the package's size.
TEST_F(AnkiPackageBoundsTest, UsedMediaStopAtAMultipleOfThePackage) {
  const testing::RawZipEntry zeros = deflated_zeros("0", 100 * kMiB);
  std::string field;
  std::string manifest = "{";
  std::vector<testing::RawZipEntry> entries;
  for (int i = 0; i < 5; ++i) {
    testing::RawZipEntry copy = zeros;
    copy.name = std::to_string(i);
    entries.push_back(std::move(copy));
    manifest += (i ? ",\"" : "\"") + std::to_string(i) + "\":\"big" + std::to_string(i) + ".bin\"";
    field += "<img src=\"big" + std::to_string(i) + ".bin\">";
  }
  entries.insert(
      entries.begin(),
      testing::stored_entry("collection.anki2", testing::legacy_collection("INSERT INTO notes VALUES (1, 1700, '" +
                                                                           field + "' || char(31) || 'a', '');")));
  entries.push_back(testing::stored_entry("media", manifest + "}"));
  const std::string path = write_package(testing::build_zip(entries));
  const std::uint64_t package = fs::file_size(path);

  const std::uint64_t before = bytes_written_so_far();
  auto parsed = parse_apkg(path, media().string(), nullptr, MediaExtraction::After, system_clock()->utc_now().date);
  const std::uint64_t written = bytes_written_so_far() - before;
  ASSERT_TRUE(parsed.has_value()) << parsed.error().display();
  ASSERT_FALSE(parsed->result.errors.empty());
  EXPECT_NE(parsed->result.errors.front().find("total media budget"), std::string::npos);
  // Each file is refused by its declared size before a byte of it is written.
  EXPECT_LE(written, 64 * package + kMiB);
  EXPECT_LE(folder_bytes(media()), 64 * package);
}

// A 1 MB package whose collection entry declares (and holds) 1 GiB.
TEST_F(AnkiPackageBoundsTest, ACollectionOverItsBoundIsRefusedBeforeAByteIsWritten) {
  const std::string path = write_package(testing::build_zip({deflated_zeros("collection.anki2", 1024 * kMiB)}));
  ASSERT_LT(fs::file_size(path), 2 * kMiB);
  const std::uint64_t before = bytes_written_so_far();
  auto parsed = parse_apkg(path, media().string(), nullptr, system_clock()->utc_now().date);
  const std::uint64_t written = bytes_written_so_far() - before;
  ASSERT_FALSE(parsed.has_value());
  EXPECT_NE(parsed.error().display().find("Anki database entry"), std::string::npos) << parsed.error().display();
  EXPECT_LE(written, 64 * kMiB);
  EXPECT_EQ(tmpdir_.count_starting_with("travik-apkg-"), 0u);
}

// An entry that declares less than it holds is stopped at what it declared.
TEST_F(AnkiPackageBoundsTest, ACollectionHoldingMoreThanItDeclaresIsRefused) {
  testing::RawZipEntry lying = deflated_zeros("collection.anki2", 256 * kMiB);
  lying.size = 1 * kMiB;
  const std::string path = write_package(testing::build_zip({lying}));
  const std::uint64_t before = bytes_written_so_far();
  auto parsed = parse_apkg(path, media().string(), nullptr, system_clock()->utc_now().date);
  const std::uint64_t written = bytes_written_so_far() - before;
  ASSERT_FALSE(parsed.has_value());
  EXPECT_LE(written, 64 * kMiB);
}

}  // namespace
}  // namespace travik::packages
