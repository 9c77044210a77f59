// Reading ZIP archives: libzip reads the central directory and the raw entry
// bytes; the entry data is decompressed here (stored, deflate, deflate64,
// bzip2, XZ and zstd) and its CRC-32 checked. Output is pushed to a sink in
// chunks, so callers bound what they accept and may stream it to disk.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace travik::packages {

// Receives decompressed bytes; returning false stops the read (the caller
// keeps its own reason).
using ChunkSink = std::function<bool(std::string_view)>;

struct ZipEntryInfo {
  std::string name;             // UTF-8 (names not flagged UTF-8 are read as code page 437)
  std::uint64_t declared_size;  // from the headers; never trusted for limits
  std::uint16_t method;
  bool encrypted;
  bool symlink;
};

class ZipArchive {
 public:
  // Opens an archive file read-only. Errors are the reader's own text.
  static std::expected<ZipArchive, std::string> open_file(const std::string& path);
  // Reads an archive held in memory; `bytes` must outlive the archive.
  static std::expected<ZipArchive, std::string> open_bytes(std::string_view bytes);

  // A second, independent handle on the file this archive was opened from,
  // for another thread (one handle is never used by two threads at once).
  // Fails when the archive was read from memory or its path no longer names
  // the same file.
  std::expected<ZipArchive, std::string> open_again() const;

  ZipArchive(ZipArchive&&) noexcept;
  ZipArchive& operator=(ZipArchive&&) noexcept;
  ~ZipArchive();

  std::uint64_t entry_count() const;
  std::expected<ZipEntryInfo, std::string> entry(std::uint64_t index) const;
  std::optional<std::uint64_t> find(std::string_view name) const;

  // The archive's size in bytes.
  std::uint64_t byte_size() const;

  // Fails when the entries' compressed data, each with the smallest local
  // header it needs, add up to more bytes than the archive holds. Either one
  // entry claims more than the whole archive ("entry \"x\" claims N bytes of
  // compressed data in an archive of M bytes", a damaged or forged
  // directory), or the entries share or overlap their data ("entries share
  // compressed data (overlapping entries)"), which no archive writer makes
  // and which lets a small file expand without bound. Call before reading
  // any entry of an archive from outside.
  std::expected<void, std::string> check_entries_disjoint() const;

  // Whether an entry can be read at all: not encrypted, not a link, and
  // compressed with a method this reader knows. The error says why not.
  std::expected<void, std::string> check_readable(std::uint64_t index) const;

  // Decompresses one entry into the sink and checks its CRC-32. Returns
  // true when the whole entry was read and checked, false when the sink
  // stopped it, or the fault's text.
  std::expected<bool, std::string> read(std::uint64_t index, const ChunkSink& sink) const;

 private:
  struct Handle;
  explicit ZipArchive(std::unique_ptr<Handle> handle);
  std::unique_ptr<Handle> handle_;
};

// The fault check_entries_disjoint gives for entries that share their data.
inline constexpr std::string_view kSharedEntriesFault = "entries share compressed data (overlapping entries)";

// ZIP compression method numbers this reader decodes.
inline constexpr std::uint16_t kZipStored = 0;
inline constexpr std::uint16_t kZipDeflate = 8;
inline constexpr std::uint16_t kZipDeflate64 = 9;
inline constexpr std::uint16_t kZipBzip2 = 12;
inline constexpr std::uint16_t kZipZstd = 93;
inline constexpr std::uint16_t kZipXz = 95;

}  // namespace travik::packages
