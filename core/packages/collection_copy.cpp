#include "core/packages/collection_copy.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>
#include <zstd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/packages/bounded_read.h"

namespace travik::packages {
namespace {

constexpr std::string_view kEntryLabel = "Anki database entry";
constexpr std::string_view kDecodedLabel = "decompressed anki21b database";

TravikError temp_file_error(const char* text) {
  return TravikError::internal(fmt::format("Temp file error: {}", text));
}

Result<std::filesystem::path> make_private_dir() {
  std::error_code error;
  auto base = std::filesystem::temp_directory_path(error);
  if (error) return fail(temp_file_error(error.message().c_str()));
  std::string pattern = (base / "travik-apkg-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return fail(temp_file_error(std::strerror(errno)));
  return std::filesystem::path(pattern);
}

// The copy's file. A failure is kept, not returned at once: the entry is
// still read to its end, because a fault of the entry itself is the one to
// report. No flush: the copy is private and goes when the parse ends.
class CopyFile {
 public:
  explicit CopyFile(const std::filesystem::path& path)
      : fd_(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)) {
    if (fd_ < 0) fault_ = temp_file_error(std::strerror(errno));
  }
  CopyFile(const CopyFile&) = delete;
  CopyFile& operator=(const CopyFile&) = delete;
  ~CopyFile() {
    if (fd_ >= 0) close(fd_);
  }

  void write(std::string_view bytes) {
    while (!fault_ && !bytes.empty()) {
      ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        std::string text = n < 0 ? std::strerror(errno) : "failed to write whole buffer";
        fault_ = TravikError::internal(fmt::format("Temp write error: {}", text));
        return;
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  Status finish() {
    if (fault_) return fail(*fault_);
    return {};
  }

 private:
  int fd_;
  std::optional<TravikError> fault_;
};

// What a collection may grow to: at most `limit` bytes, and at most
// kMaxCollectionExpansion times the package's size, since a package that
// expands further is a bomb, not a collection. Checked before each write.
struct Growth {
  std::uint64_t limit;
  std::uint64_t package_bytes;

  std::uint64_t expansion_limit() const {
    return package_bytes > limit / kMaxCollectionExpansion ? limit : package_bytes * kMaxCollectionExpansion;
  }
  // The fault of `size` more bytes after `so_far`, if they are too many.
  std::optional<TravikError> fault(std::string_view label, std::uint64_t so_far, std::uint64_t size) const {
    if (size > limit - so_far) return size_limit_error(label, limit);
    if (size > expansion_limit() - so_far) {
      return TravikError::invalid_input(fmt::format(
          "{} expands to more than {} times the size of the package ({} bytes) (possible decompression bomb)", label,
          kMaxCollectionExpansion, package_bytes));
    }
    return std::nullopt;
  }
};

// Decodes a zstd stream (one or more frames) into the copy, within `growth`.
// A frame that declares more than that is refused before anything is
// written. After a fault it only remembers it, like CopyFile.
class FrameDecoder {
 public:
  FrameDecoder(CopyFile& out, Growth growth) : out_(out), growth_(growth) {
    if (!stream_) fault_ = TravikError::internal("Failed to init zstd decoder: out of memory");
  }

  void feed(std::string_view chunk) {
    if (!fault_ && size_ == 0 && !declared_checked_) check_declared_size(chunk);
    ZSTD_inBuffer input{chunk.data(), chunk.size(), 0};
    bool output_full = false;
    while (!fault_ && (input.pos < input.size || output_full)) {
      ZSTD_outBuffer output{buffer_.data(), buffer_.size(), 0};
      last_ = ZSTD_decompressStream(stream_.get(), &output, &input);
      if (ZSTD_isError(last_)) {
        fault_ = TravikError::internal(fmt::format("Failed to read {}: {}", kDecodedLabel, ZSTD_getErrorName(last_)));
      } else if (auto too_much = growth_.fault(kDecodedLabel, size_, output.pos)) {
        fault_ = std::move(too_much);
      } else {
        size_ += output.pos;
        out_.write({buffer_.data(), output.pos});
        output_full = output.pos == output.size;
      }
    }
  }

  Status finish() {
    if (fault_) return fail(*fault_);
    if (last_ != 0)
      return fail(TravikError::internal(fmt::format("Failed to read {}: incomplete zstd frame", kDecodedLabel)));
    return {};
  }

 private:
  // The first frame's header, when the first chunk holds it whole.
  void check_declared_size(std::string_view chunk) {
    declared_checked_ = true;
    unsigned long long declared = ZSTD_getFrameContentSize(chunk.data(), chunk.size());
    if (declared == ZSTD_CONTENTSIZE_UNKNOWN || declared == ZSTD_CONTENTSIZE_ERROR) return;
    fault_ = growth_.fault(kDecodedLabel, 0, declared);
  }

  CopyFile& out_;
  Growth growth_;
  bool declared_checked_ = false;
  std::uint64_t size_ = 0;
  std::size_t last_ = 1;  // 0 once a frame has ended with the input
  std::optional<TravikError> fault_;
  std::unique_ptr<ZSTD_DStream, decltype(&ZSTD_freeDStream)> stream_{ZSTD_createDStream(), ZSTD_freeDStream};
  std::vector<char> buffer_ = std::vector<char>(ZSTD_DStreamOutSize());
};

}  // namespace

Result<CollectionCopy> CollectionCopy::extract(const ZipArchive& zip, std::uint64_t index, bool zstd,
                                               std::uint64_t limit) {
  const Growth growth{limit, zip.byte_size()};
  // The size the archive declares for the entry is known before a byte of
  // it is written; the bytes it really produces are held to it.
  auto entry = zip.entry(index);
  if (!entry) return fail(TravikError::internal(fmt::format("Failed to read {}: {}", kEntryLabel, entry.error())));
  if (auto too_large = growth.fault(kEntryLabel, 0, entry->declared_size)) return fail(*too_large);
  const std::uint64_t declared = entry->declared_size;
  auto dir = make_private_dir();
  if (!dir) return fail(dir.error());
  CollectionCopy copy(std::move(*dir));  // from here on the directory goes on every path
  CopyFile file(copy.file());
  std::optional<FrameDecoder> decoder;
  if (zstd) decoder.emplace(file, growth);
  std::uint64_t size = 0;
  std::optional<TravikError> too_large;
  auto read = zip.read(index, [&](std::string_view chunk) {
    too_large = growth.fault(kEntryLabel, size, chunk.size());
    if (!too_large && chunk.size() > declared - size) {
      too_large = TravikError::invalid_input(
          fmt::format("Invalid .apkg file: the {} holds more than the {} bytes it declares", kEntryLabel, declared));
    }
    if (too_large) return false;
    size += chunk.size();
    if (decoder)
      decoder->feed(chunk);
    else
      file.write(chunk);
    return true;
  });
  if (too_large) return fail(*too_large);
  if (!read) return fail(TravikError::internal(fmt::format("Failed to read {}: {}", kEntryLabel, read.error())));
  if (decoder) {
    if (auto decoded = decoder->finish(); !decoded) return fail(decoded.error());
  }
  if (auto written = file.finish(); !written) return fail(written.error());
  return copy;
}

CollectionCopy::CollectionCopy(CollectionCopy&& other) noexcept : dir_(std::exchange(other.dir_, {})) {}

CollectionCopy::~CollectionCopy() {
  if (dir_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

}  // namespace travik::packages
