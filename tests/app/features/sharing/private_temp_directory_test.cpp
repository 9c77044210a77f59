/*
 * Checks that private_temp_directory makes a folder named after the user id inside a given parent,
 * finds it again, and refuses what it can't vouch for. Throwaway parents let a test plant
 * something at that name first.
 */
#include "app/features/sharing/private_temp_directory.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

namespace travik::features::sharing {
namespace {

QString own_name(const QTemporaryDir& parent) { return parent.path() + "/travik-" + QString::number(::getuid()); }

TEST(PrivateTempDirectory, CreatedForThisUserOnly) {
  QTemporaryDir parent;
  const auto path = private_temp_directory(parent.path());
  ASSERT_TRUE(path) << path.error().toStdString();
  EXPECT_EQ(*path, own_name(parent));
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(*path).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(private_temp_directory(parent.path()));  // and found again
}

TEST(PrivateTempDirectory, RefusesAPlaceOthersCouldReachOrRedirect) {
  QTemporaryDir open_parent;
  // Name and owner are right here, so the 0755 mode is what gets the folder refused.
  ASSERT_TRUE(QDir().mkdir(own_name(open_parent)));
  ::chmod(QFile::encodeName(own_name(open_parent)).constData(), 0755);
  EXPECT_FALSE(private_temp_directory(open_parent.path()));

  QTemporaryDir link_parent, target;
  // A link at the expected name is refused even though it leads to a real folder.
  ASSERT_TRUE(QFile::link(target.path(), own_name(link_parent)));
  EXPECT_FALSE(private_temp_directory(link_parent.path()));
}

}  // namespace
}  // namespace travik::features::sharing
