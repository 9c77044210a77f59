// Strict base64 (standard alphabet, canonical "=" padding, no white space).
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace travik::ai {

std::expected<std::string, std::string> decode_base64_strict(std::string_view text);

}  // namespace travik::ai
