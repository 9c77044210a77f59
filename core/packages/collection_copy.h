// The private copy of a package's collection database, which SQLite opens
// read-only: a file in a directory of its own (mkdtemp, never a predictable
// name), both removed when the copy goes.
#pragma once

#include <cstdint>
#include <filesystem>

#include "core/packages/zip_reader.h"
#include "core/store/types/error.h"

namespace travik::packages {

// How many times its package's size a collection may expand to.
inline constexpr std::uint64_t kMaxCollectionExpansion = 1024;

class CollectionCopy {
 public:
  // Streams archive entry `index` into the copy, at most `limit` bytes of
  // it, decoding it on the way when it is a zstd stream (`zstd`; at most
  // `limit` decoded bytes). Neither the entry nor the stream may grow past
  // kMaxCollectionExpansion times the archive's size either; an entry whose
  // declared size is over either bound, and a zstd frame that declares more,
  // is refused before anything is written, and an entry that produces more
  // than it declares is refused as it does. Nothing of it
  // is held in memory. Errors, in this order of precedence: "Temp file
  // error: {}" (Internal) for the directory; the entry's own ("Anki
  // database entry exceeds ...", "Anki database entry expands to more than
  // 1024 times the size of the package (N bytes) ...", "Failed to read Anki
  // database entry: {}"); the stream's ("Failed to read decompressed
  // anki21b database: {}", "decompressed anki21b database exceeds ...",
  // "... expands to more than ..."); the file's ("Temp file error: {}",
  // "Temp write error: {}").
  static Result<CollectionCopy> extract(const ZipArchive& zip, std::uint64_t index, bool zstd, std::uint64_t limit);

  CollectionCopy(CollectionCopy&& other) noexcept;
  CollectionCopy& operator=(CollectionCopy&&) = delete;
  ~CollectionCopy();

  std::filesystem::path file() const { return dir_ / "collection.db"; }

 private:
  explicit CollectionCopy(std::filesystem::path dir) : dir_(std::move(dir)) {}
  std::filesystem::path dir_;
};

}  // namespace travik::packages
