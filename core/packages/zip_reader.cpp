#include "core/packages/zip_reader.h"

#include <fmt/format.h>
#include <bzlib.h>
#include <fcntl.h>
#include <lzma.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>
#include <zstd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/packages/deflate64.h"

namespace travik::packages {

struct ZipArchive::Handle {
  zip_t* zip = nullptr;
  // The file an archive opened from a path came from (empty path: memory).
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
  std::uint64_t size = 0;  // bytes of the whole archive
  ~Handle() {
    if (zip) zip_discard(zip);
  }
};

namespace {

constexpr std::size_t kChunk = 64 * 1024;
// A local file header before an entry's data holds at least 30 bytes.
constexpr std::uint64_t kLocalHeaderBytes = 30;

std::string libzip_error(zip_error_t* error) { return zip_error_strerror(error); }

std::string libzip_code_error(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

struct ZipFileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ZipFile = std::unique_ptr<zip_file_t, ZipFileCloser>;

// Raw (still compressed) bytes of one entry, in chunks.
class RawInput {
 public:
  explicit RawInput(zip_file_t* file) : file_(file) {}
  // Returns the chunk read (empty at the end) or the error text.
  std::expected<std::string_view, std::string> next() {
    zip_int64_t n = zip_fread(file_, buffer_.data(), buffer_.size());
    if (n < 0) return std::unexpected(std::string(zip_error_strerror(zip_file_get_error(file_))));
    return std::string_view(buffer_.data(), static_cast<std::size_t>(n));
  }

 private:
  zip_file_t* file_;
  std::vector<char> buffer_ = std::vector<char>(kChunk);
};

// Feeds decoded output to the sink while keeping the CRC-32.
class CheckedSink {
 public:
  explicit CheckedSink(const ChunkSink& sink) : sink_(sink) {}
  bool operator()(std::string_view chunk) {
    if (chunk.empty()) return true;
    crc_ = crc32_z(crc_, reinterpret_cast<const Bytef*>(chunk.data()), chunk.size());
    return sink_(chunk);
  }
  std::uint32_t crc() const { return static_cast<std::uint32_t>(crc_); }

 private:
  const ChunkSink& sink_;
  uLong crc_ = crc32(0L, Z_NULL, 0);
};

using DecodeResult = std::expected<bool, std::string>;  // true: complete; false: stopped

DecodeResult decode_stored(RawInput& in, CheckedSink& out) {
  while (true) {
    auto chunk = in.next();
    if (!chunk) return std::unexpected(chunk.error());
    if (chunk->empty()) return true;
    if (!out(*chunk)) return false;
  }
}

DecodeResult decode_deflate(RawInput& in, CheckedSink& out) {
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return std::unexpected(std::string("inflate init failed"));
  std::unique_ptr<z_stream, decltype(&inflateEnd)> guard(&stream, inflateEnd);
  std::vector<char> buffer(kChunk);
  while (true) {
    auto chunk = in.next();
    if (!chunk) return std::unexpected(chunk.error());
    if (chunk->empty()) return std::unexpected(std::string("unexpected end of deflate data"));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk->data()));
    stream.avail_in = static_cast<uInt>(chunk->size());
    do {
      stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
      stream.avail_out = static_cast<uInt>(buffer.size());
      int rc = inflate(&stream, Z_NO_FLUSH);
      if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
        return std::unexpected(std::string("invalid deflate data: ") + (stream.msg ? stream.msg : "error"));
      }
      if (!out({buffer.data(), buffer.size() - stream.avail_out})) return false;
      if (rc == Z_STREAM_END) return true;
      if (rc == Z_BUF_ERROR) break;
    } while (stream.avail_in > 0 || stream.avail_out == 0);
  }
}

DecodeResult decode_deflate64(RawInput& in, CheckedSink& out) {
  // The whole compressed entry comes from the archive, which bounds its size.
  std::string compressed;
  while (true) {
    auto chunk = in.next();
    if (!chunk) return std::unexpected(chunk.error());
    if (chunk->empty()) break;
    compressed.append(*chunk);
  }
  bool stopped = false;
  std::string fault = inflate64(compressed, [&](std::string_view part) {
    if (!out(part)) stopped = true;
    return !stopped;
  });
  if (stopped) return false;
  if (!fault.empty()) return std::unexpected("invalid deflate64 data: " + fault);
  return true;
}

DecodeResult decode_bzip2(RawInput& in, CheckedSink& out) {
  bz_stream stream{};
  if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK) return std::unexpected(std::string("bzip2 init failed"));
  std::unique_ptr<bz_stream, decltype(&BZ2_bzDecompressEnd)> guard(&stream, BZ2_bzDecompressEnd);
  std::vector<char> buffer(kChunk);
  while (true) {
    auto chunk = in.next();
    if (!chunk) return std::unexpected(chunk.error());
    if (chunk->empty()) return std::unexpected(std::string("unexpected end of bzip2 data"));
    stream.next_in = const_cast<char*>(chunk->data());
    stream.avail_in = static_cast<unsigned>(chunk->size());
    do {
      stream.next_out = buffer.data();
      stream.avail_out = static_cast<unsigned>(buffer.size());
      int rc = BZ2_bzDecompress(&stream);
      if (rc != BZ_OK && rc != BZ_STREAM_END) return std::unexpected(std::string("invalid bzip2 data"));
      if (!out({buffer.data(), buffer.size() - stream.avail_out})) return false;
      if (rc == BZ_STREAM_END) return true;
    } while (stream.avail_in > 0 || stream.avail_out == 0);
  }
}

DecodeResult decode_xz(RawInput& in, CheckedSink& out) {
  lzma_stream stream = LZMA_STREAM_INIT;
  if (lzma_stream_decoder(&stream, UINT64_MAX, 0) != LZMA_OK) return std::unexpected(std::string("xz init failed"));
  std::unique_ptr<lzma_stream, decltype(&lzma_end)> guard(&stream, lzma_end);
  std::vector<char> buffer(kChunk);
  while (true) {
    auto chunk = in.next();
    if (!chunk) return std::unexpected(chunk.error());
    if (chunk->empty()) return std::unexpected(std::string("unexpected end of xz data"));
    stream.next_in = reinterpret_cast<const uint8_t*>(chunk->data());
    stream.avail_in = chunk->size();
    do {
      stream.next_out = reinterpret_cast<uint8_t*>(buffer.data());
      stream.avail_out = buffer.size();
      lzma_ret rc = lzma_code(&stream, LZMA_RUN);
      if (rc != LZMA_OK && rc != LZMA_STREAM_END) return std::unexpected(std::string("invalid xz data"));
      if (!out({buffer.data(), buffer.size() - stream.avail_out})) return false;
      if (rc == LZMA_STREAM_END) return true;
    } while (stream.avail_in > 0 || stream.avail_out == 0);
  }
}

DecodeResult decode_zstd(RawInput& in, CheckedSink& out) {
  std::unique_ptr<ZSTD_DStream, decltype(&ZSTD_freeDStream)> stream(ZSTD_createDStream(), ZSTD_freeDStream);
  if (!stream) return std::unexpected(std::string("zstd init failed"));
  std::vector<char> buffer(kChunk);
  std::size_t last = 1;
  while (true) {
    auto chunk = in.next();
    if (!chunk) return std::unexpected(chunk.error());
    if (chunk->empty()) {
      if (last == 0) return true;
      return std::unexpected(std::string("unexpected end of zstd data"));
    }
    ZSTD_inBuffer input{chunk->data(), chunk->size(), 0};
    bool output_full = false;
    do {
      ZSTD_outBuffer output{buffer.data(), buffer.size(), 0};
      last = ZSTD_decompressStream(stream.get(), &output, &input);
      if (ZSTD_isError(last)) return std::unexpected(std::string("invalid zstd data: ") + ZSTD_getErrorName(last));
      if (!out({buffer.data(), output.pos})) return false;
      output_full = output.pos == output.size;
    } while (input.pos < input.size || output_full);
  }
}

bool is_symlink(zip_t* zip, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(zip, index, 0, &opsys, &attributes) != 0) return false;
  if (opsys != ZIP_OPSYS_UNIX) return false;
  return ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Opens a read-only archive over `source` (null when making it failed, with
// `error` saying why). Finishes `error`; on failure frees the source.
std::expected<zip_t*, std::string> open_source(zip_source_t* source, zip_error_t& error) {
  zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  if (!zip) {
    std::string text = libzip_error(&error);
    if (source) zip_source_free(source);
    zip_error_fini(&error);
    return std::unexpected(text);
  }
  zip_error_fini(&error);
  return zip;
}

bool known_method(std::uint16_t method) {
  return method == kZipStored || method == kZipDeflate || method == kZipDeflate64 || method == kZipBzip2 ||
         method == kZipZstd || method == kZipXz;
}

}  // namespace

ZipArchive::ZipArchive(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;
ZipArchive::~ZipArchive() = default;

std::expected<ZipArchive, std::string> ZipArchive::open_file(const std::string& path) {
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (!zip) return std::unexpected(libzip_code_error(error));
  auto handle = std::make_unique<Handle>();
  handle->zip = zip;
  struct stat file {};
  if (stat(path.c_str(), &file) == 0) {
    handle->path = path;
    handle->device = file.st_dev;
    handle->inode = file.st_ino;
    handle->size = static_cast<std::uint64_t>(file.st_size);
  }
  return ZipArchive(std::move(handle));
}

std::expected<ZipArchive, std::string> ZipArchive::open_again() const {
  if (handle_->path.empty()) return std::unexpected(std::string("the archive was not opened from a file"));
  int fd = open(handle_->path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(std::string(std::strerror(errno)));
  struct stat file {};
  if (fstat(fd, &file) != 0 || file.st_dev != handle_->device || file.st_ino != handle_->inode) {
    close(fd);
    return std::unexpected(std::string("the archive file was replaced"));
  }
  FILE* stream = fdopen(fd, "rb");
  if (!stream) {
    close(fd);
    return std::unexpected(std::string(std::strerror(errno)));
  }
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_filep_create(stream, 0, -1, &error);  // closes the stream when freed
  if (!source) std::fclose(stream);
  auto zip = open_source(source, error);
  if (!zip) return std::unexpected(zip.error());
  auto handle = std::make_unique<Handle>();
  handle->zip = *zip;
  handle->path = handle_->path;
  handle->device = handle_->device;
  handle->inode = handle_->inode;
  handle->size = handle_->size;
  return ZipArchive(std::move(handle));
}

std::expected<ZipArchive, std::string> ZipArchive::open_bytes(std::string_view bytes) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  auto zip = open_source(source, error);
  if (!zip) return std::unexpected(zip.error());
  auto handle = std::make_unique<Handle>();
  handle->zip = *zip;
  handle->size = bytes.size();
  return ZipArchive(std::move(handle));
}

std::uint64_t ZipArchive::entry_count() const {
  zip_int64_t n = zip_get_num_entries(handle_->zip, 0);
  return n < 0 ? 0 : static_cast<std::uint64_t>(n);
}

std::expected<ZipEntryInfo, std::string> ZipArchive::entry(std::uint64_t index) const {
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(handle_->zip, index, 0, &stat) != 0) {
    return std::unexpected(std::string(zip_strerror(handle_->zip)));
  }
  ZipEntryInfo info;
  info.name = (stat.valid & ZIP_STAT_NAME) && stat.name ? stat.name : "";
  info.declared_size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
  info.method = static_cast<std::uint16_t>(stat.comp_method);
  info.encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
  info.symlink = is_symlink(handle_->zip, index);
  return info;
}

std::optional<std::uint64_t> ZipArchive::find(std::string_view name) const {
  std::string copy(name);
  zip_int64_t index = zip_name_locate(handle_->zip, copy.c_str(), ZIP_FL_ENC_GUESS);
  if (index < 0) return std::nullopt;
  return static_cast<std::uint64_t>(index);
}

std::uint64_t ZipArchive::byte_size() const { return handle_->size; }

std::expected<void, std::string> ZipArchive::check_entries_disjoint() const {
  std::uint64_t needed = 0;
  for (std::uint64_t index = 0; index < entry_count(); ++index) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(handle_->zip, index, 0, &stat) != 0)
      return std::unexpected(std::string(zip_strerror(handle_->zip)));
    std::uint64_t compressed = (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;
    if (compressed > handle_->size || compressed + kLocalHeaderBytes > handle_->size) {
      std::string name = (stat.valid & ZIP_STAT_NAME) && stat.name ? stat.name : "";
      return std::unexpected(fmt::format("entry \"{}\" claims {} bytes of compressed data in an archive of {} bytes",
                                         name, compressed, handle_->size));
    }
    // Each term is below the archive's size, so the sum cannot wrap.
    needed += compressed + kLocalHeaderBytes;
    if (needed > handle_->size) {
      return std::unexpected(std::string(kSharedEntriesFault));
    }
  }
  return {};
}

std::expected<void, std::string> ZipArchive::check_readable(std::uint64_t index) const {
  auto info = entry(index);
  if (!info) return std::unexpected(info.error());
  if (info->encrypted) return std::unexpected(std::string("Encryption method not supported"));
  if (info->symlink) return std::unexpected(std::string("entry is a symbolic link"));
  if (!known_method(info->method)) return std::unexpected(std::string("Compression method not supported"));
  return {};
}

std::expected<bool, std::string> ZipArchive::read(std::uint64_t index, const ChunkSink& sink) const {
  if (auto readable = check_readable(index); !readable) return std::unexpected(readable.error());
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(handle_->zip, index, 0, &stat) != 0)
    return std::unexpected(std::string(zip_strerror(handle_->zip)));
  ZipFile file(zip_fopen_index(handle_->zip, index, ZIP_FL_COMPRESSED));
  if (!file) return std::unexpected(std::string(zip_strerror(handle_->zip)));
  RawInput in(file.get());
  CheckedSink out(sink);
  DecodeResult result;
  switch (stat.comp_method) {
    case kZipStored: result = decode_stored(in, out); break;
    case kZipDeflate: result = decode_deflate(in, out); break;
    case kZipDeflate64: result = decode_deflate64(in, out); break;
    case kZipBzip2: result = decode_bzip2(in, out); break;
    case kZipXz: result = decode_xz(in, out); break;
    default: result = decode_zstd(in, out); break;
  }
  if (!result || !*result) return result;
  if ((stat.valid & ZIP_STAT_CRC) && out.crc() != stat.crc) return std::unexpected(std::string("CRC error"));
  return true;
}

}  // namespace travik::packages
