// An inflater for Deflate64 (ZIP method 9), which zlib does not read:
// Deflate with a 64 KiB window, a 16-bit extra length for code 285 and the
// two distance codes 30 and 31.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace travik::packages {

// Receives decoded output in chunks; returning false stops the decoding.
using InflateSink = std::function<bool(std::string_view)>;

// Decodes a whole compressed stream. Returns an empty text on success or
// when the sink stopped it, else a description of the fault.
std::string inflate64(std::string_view compressed, const InflateSink& sink);

}  // namespace travik::packages
