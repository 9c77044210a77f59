// Standard base64 (RFC 4648, "+" and "/", "=" padding).
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace travik {

std::string base64_encode(std::string_view bytes);

// Strict: only the standard alphabet and canonical padding; the unused low
// bits of the last character must be zero. Errors describe the fault.
std::expected<std::string, std::string> base64_decode_strict(std::string_view text);

}  // namespace travik
