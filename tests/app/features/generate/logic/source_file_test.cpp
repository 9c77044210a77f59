/*
 * Exercises reading a source file from disk under a byte cap, using real files in a temporary
 * directory. A read yields either the bytes or an error that source_file_error_text turns into the
 * learner's message. The cases cover the cap's two sides, things that are not regular files, and a
 * missing path.
 */
#include "app/features/generate/logic/source_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/features/generate/logic/upload_rules.h"
#include "tests/support/temp_dir.h"

namespace travik::generate {
namespace {

void write_file(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST(SourceFile, ReadsARegularFileUpToTheCap) {
  travik::testing::TempDir dir;
  write_file(dir.file("a.txt"), "0123456789");
  EXPECT_EQ(read_source_file(dir.file("a.txt"), 10), "0123456789");
  // The cap is inclusive: ten bytes pass a cap of 10 and fail one of 9. The message names 50MB
  // whatever cap was passed.
  const auto over = read_source_file(dir.file("a.txt"), 9);
  ASSERT_FALSE(over);
  EXPECT_EQ(source_file_error_text(over.error()), "File exceeds 50MB limit. Try a smaller document.");
}

TEST(SourceFile, FiftyMebibytesPassAndOneByteMoreIsRefusedUnread) {
  travik::testing::TempDir dir;
  const auto exact = dir.file("exact.pdf"), over = dir.file("over.pdf");
  // resize_file needs an existing file, so the comma expression creates an empty one first and
  // then yields its path. Growing it this way spares writing 50 MB of content by hand.
  std::filesystem::resize_file((write_file(exact, ""), exact), kMaxUploadBytes);
  std::filesystem::resize_file((write_file(over, ""), over), kMaxUploadBytes + 1);
  const auto read = read_source_file(exact, kMaxUploadBytes);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->size(), kMaxUploadBytes);
  const auto refused = read_source_file(over, kMaxUploadBytes);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, SourceFileFailure::TooLarge);
}

TEST(SourceFile, OnlyRegularFilesAreRead) {
  travik::testing::TempDir dir;
  const auto fifo = dir.file("pipe.pdf");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(dir.path() / "folder.pdf");
  // A link to a device that yields zeros without end: the .pdf name must not be enough to have it
  // read.
  std::filesystem::create_symlink("/dev/zero", dir.path() / "zero.pdf");
  // No writer ever opens the FIFO: a blocking read would never return.
  for (const std::string path : {fifo, dir.file("folder.pdf"), std::string("/dev/null"), dir.file("zero.pdf")}) {
    SCOPED_TRACE(path);
    const auto read = read_source_file(path, kMaxUploadBytes);
    ASSERT_FALSE(read);
    EXPECT_EQ(source_file_error_text(read.error()), "Upload failed: not a regular file");
  }
}

TEST(SourceFile, AMissingFileSaysWhy) {
  const auto read = read_source_file("/nonexistent/travik/none.pdf", kMaxUploadBytes);
  ASSERT_FALSE(read);
  // The text after the prefix is the system's own wording for a path that does not exist.
  EXPECT_EQ(source_file_error_text(read.error()), "Upload failed: No such file or directory");
}

}  // namespace
}  // namespace travik::generate
