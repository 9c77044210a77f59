// Travik's software-centre page opens only where the desktop names a
// program for appstream: links; elsewhere the answer is no, a turn later.
#include "app/features/onboarding/software_centre_page.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "tests/app/shell/frame/wait_until.h"
#include "tests/app/shell/qt_application.h"
#include "tests/support/temp_dir.h"

namespace travik::features::onboarding {
namespace {

TEST(SoftwareCentrePage, WithoutAHandlerNothingOpens) {
  app::test::ensure_qt_application();
  QTemporaryDir bin;
  // An xdg-mime that names no program, as on a desktop without a
  // software centre; and no xdg-mime at all.
  QFile silent(bin.filePath("xdg-mime"));
  ASSERT_TRUE(silent.open(QIODevice::WriteOnly));
  silent.write("#!/bin/sh\nexit 0\n");
  silent.close();
  silent.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
  QTemporaryDir empty;
  const QByteArray path = qgetenv("PATH");
  for (const QString& folder : {bin.path(), empty.path()}) {
    qputenv("PATH", folder.toUtf8());
    std::optional<bool> opened;
    open_software_centre_page([&](bool answer) {
      EXPECT_FALSE(opened.has_value()) << "answered twice";
      opened = answer;
    });
    EXPECT_FALSE(opened.has_value()) << "answered before a turn";
    ASSERT_TRUE(app::test::wait_until([&] { return opened.has_value(); })) << folder.toStdString();
    EXPECT_FALSE(*opened) << folder.toStdString();
  }
  qputenv("PATH", path);
}

// A handler for appstream: links is not enough: without Travik's metainfo
// the software centre has no page, so the desktop is not even asked.
TEST(SoftwareCentrePage, WithoutTravikMetainfoNothingOpens) {
  app::test::ensure_qt_application();
  QTemporaryDir bin, data;
  QFile handler(bin.filePath("xdg-mime"));
  ASSERT_TRUE(handler.open(QIODevice::WriteOnly));
  handler.write(
      ("#!/bin/sh\ntouch '" + bin.filePath("asked") + "'\necho gnome-software-local-file.desktop\n").toUtf8());
  handler.close();
  handler.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
  const QByteArray path = qgetenv("PATH"), home = qgetenv("XDG_DATA_HOME"), dirs = qgetenv("XDG_DATA_DIRS");
  qputenv("PATH", bin.path().toUtf8());
  qputenv("XDG_DATA_HOME", data.path().toUtf8());
  qputenv("XDG_DATA_DIRS", data.path().toUtf8());
  EXPECT_FALSE(software_centre_knows_travik());
  std::optional<bool> opened;
  open_software_centre_page([&](bool answer) { opened = answer; });
  ASSERT_TRUE(app::test::wait_until([&] { return opened.has_value(); }));
  EXPECT_FALSE(*opened);
  EXPECT_FALSE(QFile::exists(bin.filePath("asked")));

  ASSERT_TRUE(QDir(data.path()).mkpath("metainfo"));
  // The metainfo the install puts beside the desktop file.
  const auto shipped = testing::fixtures_dir().parent_path().parent_path() / "app" / "travik.metainfo.xml";
  ASSERT_TRUE(QFile::copy(QString::fromStdString(shipped.string()), data.filePath("metainfo/travik.metainfo.xml")));
  EXPECT_TRUE(software_centre_knows_travik());
  qputenv("PATH", path);
  qputenv("XDG_DATA_HOME", home);
  qputenv("XDG_DATA_DIRS", dirs);
}

}  // namespace
}  // namespace travik::features::onboarding
