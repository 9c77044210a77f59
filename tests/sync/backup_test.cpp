/*
 * Runs a database backup against real files in the fixture's temporary directory and checks what
 * the copy holds, which mode bits the copy and its folder end up with, and which targets are
 * refused. Both tests look at an accepted target as well as a refused one.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "core/clock/wall_clock.h"
#include "core/sync/backup.h"
#include "tests/sync/sync_fixture.h"

namespace travik::sync::identity {
namespace {

class BackupTest : public testing::SyncTest {
 protected:
  static mode_t mode_of(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits, so a regular file stored as 0100600 compares equal to
    // 0600.
    return info.st_mode & 07777;
  }
};

TEST_F(BackupTest, CopiesEverythingPrivatelyAndNeverOverwrites) {
  exec("INSERT INTO decks (id, user_id, name) VALUES ('d1', 'local', 'Deck')");
  auto backups = dir_.path() / "backups";
  std::filesystem::create_directory(backups);
  // The mode that create_directory gives depends on the umask, so the check for 0755 needs a known
  // start.
  std::filesystem::permissions(backups, std::filesystem::perms(0755));
  const std::string target = (backups / "2026-06-09T12-00-00Z.db").string();

  ASSERT_TRUE(backup_database(conn(), target).has_value());
  EXPECT_EQ(mode_of(target), 0600u);
  EXPECT_EQ(mode_of(backups), 0755u);  // the user's folder keeps its rights
  auto copy = store::Database::open(target, system_clock()->utc_now());
  ASSERT_TRUE(copy.has_value());
  EXPECT_EQ(copy->connection().prepare("SELECT name FROM decks")->scalar_optional_text().value(), "Deck");

  auto again = backup_database(conn(), target);
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error(), TravikError::database("output file already exists"));
}

TEST_F(BackupTest, AnEmptyFileIsFilledAndAMissingDirectoryFails) {
  const std::string empty = dir_.file("empty.db");
  // Leaves a zero-byte file: a target that exists but holds nothing is accepted, unlike the
  // finished backup above.
  std::ofstream(empty).close();
  ASSERT_TRUE(backup_database(conn(), empty).has_value());
  EXPECT_GT(std::filesystem::file_size(empty), 0u);
  EXPECT_EQ(mode_of(empty), 0600u);

  auto missing = backup_database(conn(), dir_.file("no/such/dir.db"));
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().kind(), TravikError::Kind::Database);
  // Looks at the first missing folder, so a backup that made parent folders before failing would
  // be caught.
  EXPECT_FALSE(std::filesystem::exists(dir_.file("no")));
}

}  // namespace
}  // namespace travik::sync::identity
