/*
 * Converts signatures to and from base64 text, hashes artifact bytes into a hexadecimal digest,
 * and tells whether a plugin row refers to a WebAssembly file.
 */
#include "core/plugins/artifact_text.h"

#include <sodium.h>

#include "core/store/types/base64.h"

#include <array>

namespace travik::plugins {

std::string sig_to_b64(const std::vector<uint8_t>& signature) {
  return base64_encode(std::string_view(reinterpret_cast<const char*>(signature.data()), signature.size()));
}

std::optional<std::vector<uint8_t>> sig_from_b64(std::string_view text) {
  auto decoded = base64_decode_strict(text);
  if (!decoded) return std::nullopt;
  return std::vector<uint8_t>(decoded->begin(), decoded->end());
}

Result<std::string> content_sha256_hex(const std::vector<uint8_t>& bytes) {
  // The static runs sodium_init once, even with several threads, and keeps its result, so a
  // failure is reported on every later call. A return of 1 means already initialised and is fine.
  static const int initialised = sodium_init();
  if (initialised < 0) return fail(TravikError::internal("libsodium initialisation failed"));
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  if (crypto_hash_sha256(digest.data(), bytes.data(), bytes.size()) != 0) {
    return fail(TravikError::internal("SHA-256 computation failed"));
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned char byte : digest) {
    // The high half goes first and leading zeros stay: 0x0A becomes "0a".
    text.push_back(kHex[byte >> 4]);
    text.push_back(kHex[byte & 0x0f]);
  }
  return text;
}

bool is_wasm_artifact(const Plugin& row) { return row.source == "wasm" && !row.wasm_path.empty(); }

}  // namespace travik::plugins
