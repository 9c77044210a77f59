// Small helpers over plugin artifacts and their rows: base64 of detached
// signatures, the SHA-256 content digest, and the artifact test of a row.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/types/error.h"
#include "core/store/types/plugin.h"

namespace travik::plugins {

// Standard base64 with "=" padding.
std::string sig_to_b64(const std::vector<uint8_t>& signature);
// Strict decoding: canonical padding, no stray characters, zero trailing
// bits. Absent when the text does not decode; "" decodes to no bytes.
std::optional<std::vector<uint8_t>> sig_from_b64(std::string_view text);

// 64 lowercase hexadecimal digits of the SHA-256 of `bytes`.
Result<std::string> content_sha256_hex(const std::vector<uint8_t>& bytes);

// True when the row names a WebAssembly artifact on disk.
bool is_wasm_artifact(const Plugin& row);

}  // namespace travik::plugins
