/*
 * Tests the widget snapshot at two levels: first its text form, through encode_snapshot and
 * decode_snapshot, then the stored file, through write_snapshot and read_snapshot inside a
 * ScopedDataHome. Tests that need a whole snapshot start from the one example() value, so expected
 * texts and file comparisons go back to the same figures. write_snapshot returns an error when it
 * fails, which is why a successful write is asserted with ASSERT_FALSE.
 */
#include "widgets/shared/widget_snapshot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "tests/support/scoped_data_home.h"
#include "widgets/shared/shared_container.h"

namespace travik::widgets {
namespace {

WidgetSnapshot example() { return {5, 3, 120, QString("2025-03-04"), "a/b", "2025-03-04T18:22:10.123Z", 9}; }

// A file that cannot be opened gives the same empty bytes as an empty one, so comparing two
// results does not by itself show that a file was written.
QByteArray file_bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(WidgetSnapshotTest, EncodesCompactSortedWithEscapedSlash) {
  EXPECT_EQ(encode_snapshot(example()),
            R"({"dueCount":5,"gems":120,"lastReviewDate":"2025-03-04","longestStreak":9,"motivationalMessage":"a\/b",)"
            R"("streak":3,"updatedAt":"2025-03-04T18:22:10.123Z"})");
  WidgetSnapshot no_day = example();
  // An unset day leaves its key out altogether; it is not written as null, though DecodeTable
  // accepts null as well.
  no_day.last_review_date.reset();
  no_day.motivational_message = QString::fromUtf8("Grüß \"dich\"");
  EXPECT_EQ(encode_snapshot(no_day),
            QByteArray(R"({"dueCount":5,"gems":120,"longestStreak":9,"motivationalMessage":"Grüß \"dich\"","streak":3,)"
                       R"("updatedAt":"2025-03-04T18:22:10.123Z"})"));
}

TEST(WidgetSnapshotTest, DecodesWhatItWrites) {
  const auto back = decode_snapshot(encode_snapshot(example()));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, example());
}

// A file written before the best streak was kept shows the streak as best.
TEST(WidgetSnapshotTest, AnOlderFileReadsItsStreakAsTheBest) {
  // A missing longestStreak takes the value of streak, here 4, where a missing gems or updatedAt
  // makes the whole decode fail.
  const auto old = decode_snapshot(R"({"dueCount":1,"streak":4,"gems":3,"motivationalMessage":"m","updatedAt":"u"})");
  ASSERT_TRUE(old);
  EXPECT_EQ(old->longest_streak, 4);
}

TEST(WidgetSnapshotTest, DecodeTable) {
  // Left without its braces so that a case can append one more key before closing the object.
  const QByteArray base = R"("dueCount":1,"streak":2,"gems":3,"motivationalMessage":"m","updatedAt":"u")";
  struct Case {
    const char* name;
    QByteArray text;
    bool decodes;
    std::optional<QString> day = std::nullopt;
  };
  // 18446744073709551616 is 2^64 and fits no 64-bit integer, while 9223372036854775808 is 2^63,
  // which an unsigned one would still hold; the signed maximum is one less. The deep nesting sits
  // under an unknown key, so ignoring a key does not excuse its value from the depth limit.
  const Case cases[] = {
      {"absent day", "{" + base + "}", true},
      {"null day", "{" + base + R"(,"lastReviewDate":null})", true},
      {"day", "{" + base + R"(,"lastReviewDate":"2025-03-04"})", true, QString("2025-03-04")},
      {"unknown key ignored", "{" + base + R"(,"extra":[1,2]})", true},
      {"missing updatedAt", R"({"dueCount":1,"streak":2,"gems":3,"motivationalMessage":"m"})", false},
      {"missing gems", R"({"dueCount":1,"streak":2,"motivationalMessage":"m","updatedAt":"u"})", false},
      {"count as text", R"({"dueCount":"1","streak":2,"gems":3,"motivationalMessage":"m","updatedAt":"u"})", false},
      {"count as fraction", R"({"dueCount":1.5,"streak":2,"gems":3,"motivationalMessage":"m","updatedAt":"u"})", false},
      {"count past 64 bits",
       R"({"dueCount":18446744073709551616,"streak":2,"gems":3,"motivationalMessage":"m","updatedAt":"u"})", false},
      {"count past signed 64 bits",
       R"({"dueCount":9223372036854775808,"streak":2,"gems":3,"motivationalMessage":"m","updatedAt":"u"})", false},
      {"day as number", "{" + base + R"(,"lastReviewDate":20250304})", false},
      {"nested too deep", "{" + base + R"(,"x":[[[[[[[[1]]]]]]]]})", false},
      {"array", "[]", false},
      {"truncated", "{" + base, false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    const auto decoded = decode_snapshot(c.text);
    EXPECT_EQ(bool(decoded), c.decodes) << c.name;
    if (decoded) {
      EXPECT_EQ(decoded->last_review_date, c.day) << c.name;
    }
  }
}

TEST(WidgetSnapshotTest, WritesByteIdenticalOwnerOnlyFiles) {
  testing::ScopedDataHome home;
  ASSERT_FALSE(write_snapshot(example()));
  const QString path = home.container() + "/widget-snapshot.json";
  const QByteArray first = file_bytes(path);
  ASSERT_FALSE(write_snapshot(example()));
  EXPECT_EQ(file_bytes(path), first);
  // Two equal reads could also mean that both failed; the comparison with the encoded text rules
  // that out.
  EXPECT_EQ(first, encode_snapshot(example()));
  EXPECT_EQ(testing::file_mode(path), 0600u);
  EXPECT_EQ(testing::file_mode(home.container()), 0700u);
  const auto back = read_snapshot();
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, example());
}

TEST(WidgetSnapshotTest, ExistingContainerIsNarrowedToOwner) {
  testing::ScopedDataHome home;
  ASSERT_TRUE(QDir().mkpath(home.container()));
  // Set outright because the mode mkpath leaves depends on the umask.
  std::filesystem::permissions(home.container().toStdString(), std::filesystem::perms(0755));
  ASSERT_EQ(testing::file_mode(home.container()), 0755u);
  ASSERT_TRUE(shared_container_dir());
  EXPECT_EQ(testing::file_mode(home.container()), 0700u);
}

TEST(WidgetSnapshotTest, FailedWriteReportsAndChangesNothing) {
  testing::ScopedDataHome home;
  // A folder where the file belongs: the rename cannot replace it.
  const QString path = *shared_container_dir() + "/widget-snapshot.json";
  ASSERT_TRUE(QDir().mkpath(path + "/inside"));
  const auto error = write_snapshot(example());
  ASSERT_TRUE(error);
  EXPECT_FALSE(error->isEmpty());
  EXPECT_TRUE(QFileInfo(path + "/inside").isDir());
  // Lists files only, so the folder itself does not count, but a temporary file left by the failed
  // write would, even a hidden one.
  EXPECT_EQ(QDir(*shared_container_dir()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST(WidgetSnapshotTest, NoContainerMeansNoSnapshotAndAWriteError) {
  testing::ScopedDataHome home;
  // The data folder is a file: the container cannot be made.
  QFile blocker(home.path() + "/Travik");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_FALSE(shared_container_dir());
  EXPECT_TRUE(write_snapshot(example()));
  EXPECT_FALSE(read_snapshot());
}

TEST(WidgetSnapshotTest, HostileFilesGiveNoSnapshot) {
  testing::ScopedDataHome home;
  const QString dir = *shared_container_dir();
  const QString path = dir + "/widget-snapshot.json";
  // An ASSERT inside the lambda leaves only the lambda, not the test. The file is closed as the
  // lambda returns, so the bytes are written out before read_snapshot opens it.
  const auto put = [&](const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  };
  const QByteArray valid = encode_snapshot(example());
  put(valid.left(valid.size() / 2));
  EXPECT_FALSE(read_snapshot());
  put(QByteArray(200000, '[') + QByteArray(200000, ']'));
  EXPECT_FALSE(read_snapshot());
  put(QByteArray(30000, '[') + QByteArray(30000, ']'));
  EXPECT_FALSE(read_snapshot());
  {
    // 100 MB (sparse): refused by its size, never read.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(valid);
    ASSERT_TRUE(file.resize(100LL * 1024 * 1024));
  }
  EXPECT_FALSE(read_snapshot());
  // Spaces after the object are valid JSON, so only the size can cause this refusal; the same text
  // with 1,024 spaces is accepted next, which puts the limit between the two.
  put(valid + QByteArray(64 * 1024, ' '));
  EXPECT_FALSE(read_snapshot());
  put(valid + QByteArray(1024, ' '));
  EXPECT_TRUE(read_snapshot());
}

}  // namespace
}  // namespace travik::widgets
