/*
 * Checks reading ZIP entries of several compression methods, writing archives, and the size limits
 * put on decompression. Most tests build an archive in memory with build_zip, open it with
 * ZipArchive::open_bytes and read entries through read_bounded or through the chunk callback of
 * read. The helpers compress with each codec's own library, so the reader is judged against other
 * encoders. ZipWriter is tested by opening its output with the same reader. Bytes opened from
 * memory stay in a named local that outlives the archive.
 */
#include <bzlib.h>
#include <gtest/gtest.h>
#include <lzma.h>
#include <zstd.h>

#include <fstream>
#include <sstream>

#include "core/packages/bounded_read.h"
#include "core/packages/zip_reader.h"
#include "core/packages/zip_writer.h"
#include "tests/packages/io/zip_builder.h"
#include "tests/support/temp_dir.h"

namespace travik::packages {
namespace {

using testing::build_zip;
using testing::RawZipEntry;

std::string read_all(const ZipArchive& zip, std::uint64_t index) {
  // The limit of 1 GiB is far above any entry read here, so a failure comes from decoding, not
  // from the size.
  auto bytes = read_bounded(zip, index, 1 << 30, "entry");
  // error() is streamed only when the expectation fails, so it is not asked of a successful
  // result.
  EXPECT_TRUE(bytes.has_value()) << bytes.error().display();
  return bytes.value_or("");
}

std::string text_of_size(std::size_t n) {
  std::string text;
  for (std::size_t i = 0; text.size() < n; ++i) text += "line " + std::to_string(i * 7919 % 1000) + "\n";
  text.resize(n);
  return text;
}

// The CRC and size describe the uncompressed content, while data holds the compressed bytes;
// mixing them up would make a sound entry fail its check.
RawZipEntry entry_with(std::uint16_t method, std::string compressed, const std::string& content) {
  RawZipEntry entry;
  entry.name = "e";
  entry.method = method;
  entry.data = std::move(compressed);
  entry.crc = testing::crc_of(content);
  entry.size = static_cast<std::uint32_t>(content.size());
  return entry;
}

std::string bzip2_of(const std::string& content) {
  // Room for bzip2's worst case, as incompressible input grows: 300000 bytes get 300000 + 3000 +
  // 600 = 303600.
  std::string out(content.size() + content.size() / 100 + 600, '\0');
  auto length = static_cast<unsigned>(out.size());
  // length goes in as the buffer's capacity and comes back as the compressed size, which the
  // resize needs.
  BZ2_bzBuffToBuffCompress(out.data(), &length, const_cast<char*>(content.data()),
                           static_cast<unsigned>(content.size()), 9, 0, 0);
  out.resize(length);
  return out;
}

std::string xz_of(const std::string& content) {
  std::string out(lzma_stream_buffer_bound(content.size()), '\0');
  std::size_t pos = 0;
  lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const uint8_t*>(content.data()),
                          content.size(), reinterpret_cast<uint8_t*>(out.data()), &pos, out.size());
  out.resize(pos);
  return out;
}

std::string zstd_of(const std::string& content) {
  std::string out(ZSTD_compressBound(content.size()), '\0');
  out.resize(ZSTD_compress(out.data(), out.size(), content.data(), content.size(), 3));
  return out;
}

TEST(ZipReader, DecodesEveryMethod) {
  const std::string content = text_of_size(300000);
  struct Case {
    const char* method;
    RawZipEntry entry;
  };
  std::vector<Case> cases = {
      {"stored", testing::stored_entry("e", content)},
      {"deflate", testing::deflated_entry("e", content)},
      {"bzip2", entry_with(kZipBzip2, bzip2_of(content), content)},
      {"xz", entry_with(kZipXz, xz_of(content), content)},
      {"zstd", entry_with(kZipZstd, zstd_of(content), content)},
  };
  for (const auto& c : cases) {
    std::string bytes = build_zip({c.entry});
    auto zip = ZipArchive::open_bytes(bytes);
    ASSERT_TRUE(zip.has_value()) << c.method << ": " << zip.error();
    EXPECT_EQ(read_all(*zip, 0), content) << c.method;
  }
}

TEST(ZipReader, DecodesDeflate64WithItsLargeWindow) {
  auto path = testing::fixtures_dir() / "packages" / "deflate64.zip";
  auto zip = ZipArchive::open_file(path.string());
  ASSERT_TRUE(zip.has_value()) << zip.error();
  ASSERT_EQ(zip->entry(0)->method, kZipDeflate64);
  // The reader checks the entry's CRC-32, so a wrong byte anywhere fails here.
  EXPECT_EQ(read_all(*zip, 0).size(), 433446u);
}

TEST(ZipReader, CorruptDataFailsTheCrcCheck) {
  auto entry = testing::stored_entry("e", "hello world");
  // The CRC was computed before this change. "jello world" has the same length, so the sizes still
  // agree and only the CRC can tell.
  entry.data[0] = 'j';
  std::string bytes = build_zip({entry});
  auto zip = ZipArchive::open_bytes(bytes);
  ASSERT_TRUE(zip.has_value());
  auto read = read_bounded(*zip, 0, 100, "entry");
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error().display(), "Internal error: Failed to read entry: CRC error");
}

TEST(ZipReader, CorruptZstdEntryIsAReadError) {
  std::string content = text_of_size(5000);
  std::string frame = zstd_of(content);
  // XOR with a non-zero value is certain to change the byte. The middle is hit so that the frame
  // still starts like a zstd frame.
  frame[frame.size() / 2] ^= 0x5A;
  std::string bytes = build_zip({entry_with(kZipZstd, frame, content)});
  auto zip = ZipArchive::open_bytes(bytes);
  ASSERT_TRUE(zip.has_value());
  auto read = read_bounded(*zip, 0, 1 << 20, "media file");
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error().kind(), TravikError::Kind::Internal);
  EXPECT_TRUE(read.error().message().starts_with("Failed to read media file: ")) << read.error().message();
}

TEST(ZipReader, LinksAndEncryptedEntriesAreNotReadable) {
  auto link = testing::stored_entry("link", "/etc/passwd");
  // The octal type bits 0120000 mean a symbolic link, 0100000 below a regular file. build_zip puts
  // them in the upper half of the external attributes.
  link.unix_mode = 0120777;
  auto encrypted = testing::stored_entry("secret", "xxxxxxxxxxxx");
  // Bit 0 of the flags marks an encrypted entry; the OR keeps the UTF-8 bit, giving 0x0801.
  encrypted.flags |= 1;
  auto plain = testing::stored_entry("plain", "ok");
  plain.unix_mode = 0100644;
  std::string bytes = build_zip({link, encrypted, plain});
  auto zip = ZipArchive::open_bytes(bytes);
  ASSERT_TRUE(zip.has_value()) << zip.error();
  EXPECT_TRUE(zip->entry(0)->symlink);
  EXPECT_FALSE(zip->check_readable(0).has_value());
  // The callback accepts everything, so the refusal can only come from the reader itself.
  EXPECT_FALSE(zip->read(0, [](std::string_view) { return true; }).has_value());
  EXPECT_FALSE(zip->check_readable(1).has_value());
  EXPECT_TRUE(zip->check_readable(2).has_value());
  EXPECT_EQ(read_all(*zip, 2), "ok");
}

TEST(ReadBounded, AcceptsTheLimitAndRefusesOneByteMore) {
  std::string bytes = build_zip({testing::deflated_entry("e", std::string(1000, 'a'))});
  auto zip = ZipArchive::open_bytes(bytes);
  ASSERT_TRUE(zip.has_value());
  EXPECT_TRUE(read_bounded(*zip, 0, 1000, "x").has_value());
  auto over = read_bounded(*zip, 0, 999, "Anki database entry");
  ASSERT_FALSE(over.has_value());
  EXPECT_EQ(over.error().display(),
            "Invalid input: Anki database entry exceeds the maximum allowed size of 999 bytes (possible "
            "decompression bomb)");
}

TEST(ReadBounded, ZipBombStopsAtTheLimit) {
  // 1 GiB of zeros declared as 10 bytes: the limit counts produced bytes.
  std::string zeros(64 << 20, '\0');
  auto entry = testing::deflated_entry("bomb", zeros);
  entry.size = 10;
  std::string bytes = build_zip({entry});
  auto zip = ZipArchive::open_bytes(bytes);
  ASSERT_TRUE(zip.has_value());
  std::uint64_t seen = 0;
  auto read = zip->read(0, [&](std::string_view chunk) {
    seen += chunk.size();
    // Returning false asks the reader to stop. That is no error: read succeeds with the value
    // false, as checked below.
    return seen <= (1 << 20);
  });
  ASSERT_TRUE(read.has_value());
  EXPECT_FALSE(*read);
  // The margin above 1 MiB is for the one chunk that crosses the limit.
  EXPECT_LT(seen, 2u << 20);
  EXPECT_EQ(read_bounded(*zip, 0, 1 << 20, "media file").error().kind(), TravikError::Kind::InvalidInput);
}

TEST(ZstdDecompressBounded, LimitsAndFaults) {
  std::string content = text_of_size(10000);
  std::string frame = zstd_of(content);
  EXPECT_EQ(zstd_decompress_bounded(frame, 10000, "x").value(), content);
  EXPECT_EQ(zstd_decompress_bounded(frame, 9999, "x").error().kind(), TravikError::Kind::InvalidInput);
  auto truncated = zstd_decompress_bounded(frame.substr(0, frame.size() / 2), 1 << 20, "decompressed anki21b database");
  ASSERT_FALSE(truncated.has_value());
  EXPECT_TRUE(truncated.error().message().starts_with("Failed to read decompressed anki21b database: "));
  // The input is far below the limit but is no zstd frame, so it must fail rather than be passed
  // through.
  EXPECT_FALSE(zstd_decompress_bounded("SQLite format 3", 1 << 20, "x").has_value());
}

TEST(ZipWriter, RoundTripsEntriesWithTimeAndMode) {
  auto writer = ZipWriter::create(1704067200);
  ASSERT_TRUE(writer.has_value());
  ASSERT_TRUE(writer->add("deck.json", "{\"a\":1}").has_value());
  ASSERT_TRUE(writer->add("media/é.png", text_of_size(100000)).has_value());
  // A refused duplicate leaves the writer usable: finish still succeeds, with two entries and the
  // first content of deck.json.
  auto duplicate = writer->add("deck.json", "again");
  EXPECT_FALSE(duplicate.has_value());
  auto bytes = writer->finish();
  ASSERT_TRUE(bytes.has_value()) << bytes.error();
  auto zip = ZipArchive::open_bytes(*bytes);
  ASSERT_TRUE(zip.has_value());
  ASSERT_EQ(zip->entry_count(), 2u);
  EXPECT_EQ(zip->entry(0)->name, "deck.json");
  EXPECT_EQ(zip->entry(0)->method, kZipDeflate);
  EXPECT_EQ(zip->entry(1)->name, "media/é.png");
  EXPECT_EQ(read_all(*zip, 0), "{\"a\":1}");
  EXPECT_EQ(read_all(*zip, 1), text_of_size(100000));
  EXPECT_EQ(zip->find("media/é.png"), 1u);
  EXPECT_FALSE(zip->find("missing").has_value());
}

TEST(ZipReader, NotAnArchive) {
  std::string text = "just some text, not a zip";
  auto zip = ZipArchive::open_bytes(text);
  ASSERT_FALSE(zip.has_value());
  EXPECT_FALSE(zip.error().empty());
}

}  // namespace
}  // namespace travik::packages
