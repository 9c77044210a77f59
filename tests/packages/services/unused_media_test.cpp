// An Anki import keeps only the media files its imported notes show: files
// the package lists for no note, or only for a note that failed, are gone
// from the media directory afterwards, and the count says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/clock/wall_clock.h"
#include "core/packages/services/import_service.h"
#include "tests/packages/services/anki_package_builder.h"
#include "tests/support/store_fixture.h"

namespace travik::packages {
namespace {

namespace fs = std::filesystem;

std::set<std::string> file_names_in(const fs::path& dir) {
  std::set<std::string> names;
  if (!fs::exists(dir)) return names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

class UnusedMediaTest : public testing::StoreTest {};

TEST_F(UnusedMediaTest, OnlyTheFilesImportedNotesShowStay) {
  // Note 10 shows used.png and plays used.mp3; note 11 has no note type and
  // fails, so its picture is shown by no imported note; nothing names
  // unused.png.
  std::string package = testing::anki_package(
      testing::legacy_collection(R"sql(
INSERT INTO notes VALUES (10, 1700, '<img src="used.png">' || char(31) || 'beat [sound:used.mp3]', '');
INSERT INTO notes VALUES (11, 4242, '<img src="failed.png">' || char(31) || 'x', '');
INSERT INTO cards VALUES (100, 10, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, NULL);
INSERT INTO cards VALUES (110, 11, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, NULL);
)sql"),
      {{"used.png", "picture"}, {"used.mp3", "sound"}, {"failed.png", "other picture"}, {"unused.png", "stray"}});
  std::string path = dir_.file("deck.apkg");
  testing::write_file(path, package);
  fs::path media = dir_.path() / "media";

  auto parsed = ImportService::parse_apkg(path, media.string(), nullptr, system_clock()->utc_now().date);
  ASSERT_TRUE(parsed.has_value()) << parsed.error().display();
  // A file no note names is never written.
  ASSERT_EQ(parsed->media.size(), 3u);
  EXPECT_FALSE(parsed->media.contains("unused.png"));
  const std::string used_picture = parsed->media.at("used.png");
  const std::string used_sound = parsed->media.at("used.mp3");

  auto result = ImportService(conn()).persist_apkg(std::move(*parsed), "u1", nullptr, system_clock()->utc_now());
  ASSERT_TRUE(result.has_value()) << result.error().display();
  EXPECT_EQ(result->cards_imported, 1u);
  EXPECT_EQ(result->media_extracted, 2u);
  // Each kept file under its own name and its fallback name.
  EXPECT_EQ(file_names_in(media), (std::set<std::string>{used_picture, used_sound, "used.png", "used.mp3"}));
}

TEST_F(UnusedMediaTest, AFileThatWasAlreadyThereIsNeverRemoved) {
  fs::path media = dir_.path() / "media";
  fs::create_directories(media);
  testing::write_file(media / "unused.png", "mine");
  std::string package = testing::anki_package(testing::legacy_collection(R"sql(
INSERT INTO notes VALUES (10, 1700, 'q' || char(31) || 'a', '');
INSERT INTO cards VALUES (100, 10, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, NULL);
)sql"),
                                              {{"unused.png", "theirs"}});
  std::string path = dir_.file("deck.apkg");
  testing::write_file(path, package);
  auto parsed = ImportService::parse_apkg(path, media.string(), nullptr, system_clock()->utc_now().date);
  ASSERT_TRUE(parsed.has_value());
  auto result = ImportService(conn()).persist_apkg(std::move(*parsed), "u1", nullptr, system_clock()->utc_now());
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->media_extracted, 0u);
  EXPECT_EQ(file_names_in(media), std::set<std::string>{"unused.png"});
}

}  // namespace
}  // namespace travik::packages
