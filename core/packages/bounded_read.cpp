/*
 * Gathers data into a string and gives up once the next piece would pass the limit. One path takes
 * chunks that the archive hands to a callback, the other pulls zstd output through a fixed buffer;
 * both check a piece before appending it.
 */
#include "core/packages/bounded_read.h"

#include <fmt/format.h>
#include <zstd.h>

#include <memory>
#include <vector>

namespace travik::packages {

TravikError size_limit_error(std::string_view label, std::uint64_t limit) {
  return TravikError::invalid_input(
      fmt::format("{} exceeds the maximum allowed size of {} bytes (possible decompression bomb)", label, limit));
}

Result<std::string> read_bounded(const ZipArchive& archive, std::uint64_t index, std::uint64_t limit,
                                 std::string_view label) {
  std::string bytes;
  bool too_large = false;
  auto read = archive.read(index, [&](std::string_view chunk) {
    // The size held never exceeds the limit, so the subtraction cannot wrap. With a limit of 10
    // and 8 bytes held, 2 more pass and 3 do not.
    if (chunk.size() > limit - bytes.size()) {
      too_large = true;
      return false;
    }
    bytes.append(chunk);
    return true;
  });
  // Tested before the read result, so that a stop asked for by the callback is reported as the
  // size limit.
  if (too_large) return fail(size_limit_error(label, limit));
  if (!read) return fail(TravikError::internal(fmt::format("Failed to read {}: {}", label, read.error())));
  return bytes;
}

Result<std::string> zstd_decompress_bounded(std::string_view compressed, std::uint64_t limit, std::string_view label) {
  std::unique_ptr<ZSTD_DStream, decltype(&ZSTD_freeDStream)> stream(ZSTD_createDStream(), ZSTD_freeDStream);
  if (!stream) return fail(TravikError::internal("Failed to init zstd decoder: out of memory"));
  std::string out;
  std::vector<char> buffer(ZSTD_DStreamOutSize());
  ZSTD_inBuffer input{compressed.data(), compressed.size(), 0};
  // Starts nonzero so that empty input, which skips the loop, ends as an incomplete frame.
  std::size_t last = 1;
  bool output_full = false;
  // A full buffer may leave decoded bytes inside the decoder after the input is used up, so it
  // calls for another round.
  while (input.pos < input.size || output_full) {
    ZSTD_outBuffer output{buffer.data(), buffer.size(), 0};
    last = ZSTD_decompressStream(stream.get(), &output, &input);
    if (ZSTD_isError(last)) {
      return fail(TravikError::internal(fmt::format("Failed to read {}: {}", label, ZSTD_getErrorName(last))));
    }
    if (output.pos > limit - out.size()) return fail(size_limit_error(label, limit));
    out.append(buffer.data(), output.pos);
    output_full = output.pos == output.size;
  }
  if (last != 0) return fail(TravikError::internal(fmt::format("Failed to read {}: incomplete zstd frame", label)));
  return out;
}

}  // namespace travik::packages
