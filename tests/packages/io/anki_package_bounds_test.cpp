// Small packages that would write far more than they hold: the sizes the
// archive declares stop them before the bytes reach the disk, and media no
// note uses are never written at all.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/clock/wall_clock.h"
#include "core/packages/anki_package_reader.h"
#include "tests/packages/io/zip_builder.h"
#include "tests/packages/services/anki_package_builder.h"
#include "tests/support/temp_dir.h"

namespace travik::packages {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kMiB = 1 << 20;

// A deflated entry of `size` zero bytes, compressed piece by piece so the
// test never holds the content.
testing::RawZipEntry deflated_zeros(std::string name, std::uint64_t size) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
  const std::string zeros(kMiB, '\0');
  std::string out;
  std::vector<char> buffer(1 << 16);
  uLong crc = crc32(0, nullptr, 0);
  for (std::uint64_t left = size; left > 0 || stream.avail_in > 0;) {
    const auto piece = static_cast<uInt>(std::min<std::uint64_t>(left, zeros.size()));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(zeros.data()), piece);
    left -= piece;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    stream.avail_in = piece;
    int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    int state = Z_OK;
    do {
      stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
      stream.avail_out = static_cast<uInt>(buffer.size());
      state = deflate(&stream, flush);
      out.append(buffer.data(), buffer.size() - stream.avail_out);
    } while (stream.avail_out == 0 || (flush == Z_FINISH && state != Z_STREAM_END));
    if (left == 0) break;
  }
  deflateEnd(&stream);
  testing::RawZipEntry entry;
  entry.name = std::move(name);
  entry.method = 8;
  entry.crc = static_cast<std::uint32_t>(crc);
  entry.size = static_cast<std::uint32_t>(size);
  entry.data = std::move(out);
  return entry;
}

// The bytes this process has handed to write() so far.
std::uint64_t bytes_written_so_far() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "wchar:") return value;
  }
  ADD_FAILURE() << "/proc/self/io has no wchar";
  return 0;
}

std::uint64_t folder_bytes(const fs::path& dir) {
  std::uint64_t total = 0;
  if (!fs::exists(dir)) return 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) total += entry.file_size();
  }
  return total;
}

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
