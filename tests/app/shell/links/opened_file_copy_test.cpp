/*
 * Checks a service that copies an opened deck file into a folder of its own and answers by signal,
 * `copied` with the new path or `failed` with a reason. A test starts a copy, hands the returned
 * request number to wait_for(), then looks at the files on disk. Sources and copies live in
 * separate temporary directories, so it can tell whether a source survived and what the copy
 * folder still holds.
 */
#include "app/shell/links/opened_file_copy.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "tests/app/shell/qt_application.h"

namespace travik::app {
namespace {

class OpenedFileCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ensure_qt_application();
    ASSERT_TRUE(temp_.isValid());
    ASSERT_TRUE(sources_.isValid());
  }

  QString write_source(const QString& name, const QByteArray& content) {
    QFile file(sources_.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return file.fileName();
  }

  // Waits for the request's end; the copied path, or the failure reason
  // with `ok` false.
  QString wait_for(OpenedFileCopy& copies, std::uint64_t request, bool& ok) {
    // copy() has already returned when these spies attach, so the helper relies on the outcome
    // being signalled later, from the event loop, and not from inside copy().
    QSignalSpy copied(&copies, &OpenedFileCopy::copied);
    QSignalSpy failed(&copies, &OpenedFileCopy::failed);
    // copied.wait() does not wake for `failed`, so short slices of 50 ms let the loop notice a
    // failure soon; 100 of them cap the wait at about 5 seconds.
    for (int i = 0; i < 100 && copied.isEmpty() && failed.isEmpty(); ++i) copied.wait(50);
    ok = !copied.isEmpty();
    const QList<QVariant>& answer = ok ? copied.first() : failed.first();
    EXPECT_EQ(answer[0].value<std::uint64_t>(), request);
    return answer[1].toString();
  }

  // Hidden files count too, so a leftover under a dot name would show up.
  QStringList files_in(const QString& dir) const { return QDir(dir).entryList(QDir::Files | QDir::Hidden); }

  QTemporaryDir temp_;
  QTemporaryDir sources_;
};

TEST_F(OpenedFileCopyTest, CopiesIntoAPrivateFolderUnderAFreshName) {
  OpenedFileCopy copies(temp_.path());
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(copies.directory()).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  struct Case {
    QString source_name;
    QString extension;
  };
  // The copy's extension is in lower case, and a source without one gets "apkg": "Backup.COLPKG"
  // ends in .colpkg, "noext" in .apkg.
  for (const Case& c : {Case{"French.apkg", "apkg"}, Case{"Backup.COLPKG", "colpkg"}, Case{"noext", "apkg"},
                        Case{"Mine.travik", "travik"}}) {
    const QString source = write_source(c.source_name, "deck bytes of " + c.source_name.toUtf8());
    bool ok = false;
    const QString path = wait_for(copies, copies.copy(source), ok);
    ASSERT_TRUE(ok) << path.toStdString();
    EXPECT_EQ(QFileInfo(path).absolutePath(), copies.directory());
    // Nothing of the source's name may reach the copy's name except the extension; the rest is a
    // fixed prefix and an upper-case UUID.
    EXPECT_TRUE(QRegularExpression("^travik-import-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\." + c.extension + "$")
                    .match(QFileInfo(path).fileName())
                    .hasMatch())
        << path.toStdString();
    QFile copy(path);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "deck bytes of " + c.source_name.toUtf8());
    EXPECT_TRUE(QFile::exists(source));
  }
}

TEST_F(OpenedFileCopyTest, FailuresLeaveNothingBehind) {
  OpenedFileCopy copies(temp_.path());
  // Sparse: one byte over the archive limit without writing 256 MB.
  QFile huge(sources_.filePath("huge.travik"));
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
  ASSERT_TRUE(huge.resize(256LL * 1024 * 1024 + 1));
  huge.close();
  // A folder with an accepted extension shows that the name alone does not make a source valid.
  QDir(sources_.path()).mkdir("folder.apkg");

  const QString cases[] = {huge.fileName(), sources_.filePath("vanished.apkg"), sources_.filePath("folder.apkg"),
                           write_source("notes.txt", "text"), write_source("script.apkg.sh", "#!/bin/sh")};
  for (const QString& source : cases) {
    bool ok = true;
    const QString reason = wait_for(copies, copies.copy(source), ok);
    EXPECT_FALSE(ok) << source.toStdString();
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_TRUE(files_in(copies.directory()).isEmpty()) << source.toStdString();
  }
}

TEST_F(OpenedFileCopyTest, RemoveDeletesOnlyItsOwnCopiesAndTheFolderGoesWithTheService) {
  const QString outside = write_source("keep.apkg", "mine");
  QString directory;
  {
    OpenedFileCopy copies(temp_.path());
    directory = copies.directory();
    bool ok = false;
    const QString first = wait_for(copies, copies.copy(outside), ok);
    ASSERT_TRUE(ok);
    const QString second = wait_for(copies, copies.copy(outside), ok);
    ASSERT_TRUE(ok);

    QFile beside(temp_.filePath("beside.apkg"));
    ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
    beside.close();
    EXPECT_FALSE(copies.remove(outside));
    // This path begins with the copy folder but climbs out of it, so comparing prefixes would not
    // be enough. The file exists, so false means refused, not missing.
    EXPECT_FALSE(copies.remove(copies.directory() + "/../beside.apkg"));
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(beside.exists());
    EXPECT_TRUE(copies.remove(first));
    // The second copy is still there when the scope ends, so the check below shows that the folder
    // goes even when it is not empty.
    EXPECT_EQ(files_in(directory), QStringList{QFileInfo(second).fileName()});
  }
  EXPECT_FALSE(QDir(directory).exists());
  EXPECT_TRUE(QFile::exists(outside));
}

}  // namespace
}  // namespace travik::app
