// Travik's software-centre page opens only where the desktop names a
// program for appstream: links; elsewhere the answer is no, a turn later.
#include "app/features/onboarding/software_centre_page.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "tests/app/shell/frame/wait_until.h"
#include "tests/app/shell/qt_application.h"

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

}  // namespace
}  // namespace travik::features::onboarding
