// The response-cache key: SHA-256 over a canonical JSON text of everything
// that decides a model's answer. Stored answers outlive the process, so the
// text is fixed byte for byte.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>

namespace travik::ai {

using RoleContent = std::pair<std::string, std::string>;

// The canonical text that is hashed (exposed for tests and diagnostics).
std::string cache_key_text(const std::string& model, std::span<const RoleContent> messages, bool json_mode,
                           float temperature, std::uint64_t max_tokens);

// 64 lower-case hexadecimal digits.
std::string cache_hash(const std::string& model, std::span<const RoleContent> messages, bool json_mode,
                       float temperature, std::uint64_t max_tokens);

// The temperature as text with two decimals, correctly rounded from the
// exact binary value (ties to even).
std::string temperature_text(float temperature);

}  // namespace travik::ai
