// Reading outside data with a size limit counted on the bytes actually
// produced, never on sizes that headers declare.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/packages/zip_reader.h"
#include "core/store/types/error.h"

namespace travik::packages {

// Reads a whole archive entry, at most `limit` bytes. More gives
// InvalidInput "{label} exceeds the maximum allowed size of {limit} bytes
// (possible decompression bomb)"; a read fault gives Internal
// "Failed to read {label}: {fault}".
Result<std::string> read_bounded(const ZipArchive& archive, std::uint64_t index, std::uint64_t limit,
                                 std::string_view label);

// Decompresses a zstd stream held in memory with the same limit and texts.
Result<std::string> zstd_decompress_bounded(std::string_view compressed, std::uint64_t limit, std::string_view label);

TravikError size_limit_error(std::string_view label, std::uint64_t limit);

}  // namespace travik::packages
