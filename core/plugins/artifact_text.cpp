#include "core/plugins/artifact_text.h"

#include <sodium.h>

#include <array>

namespace travik::plugins {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string sig_to_b64(const std::vector<uint8_t>& signature) {
  std::string text;
  text.reserve((signature.size() + 2) / 3 * 4);
  for (size_t i = 0; i < signature.size(); i += 3) {
    uint32_t chunk = static_cast<uint32_t>(signature[i]) << 16;
    size_t left = signature.size() - i;
    if (left > 1) chunk |= static_cast<uint32_t>(signature[i + 1]) << 8;
    if (left > 2) chunk |= signature[i + 2];
    text.push_back(kAlphabet[(chunk >> 18) & 63]);
    text.push_back(kAlphabet[(chunk >> 12) & 63]);
    text.push_back(left > 1 ? kAlphabet[(chunk >> 6) & 63] : '=');
    text.push_back(left > 2 ? kAlphabet[chunk & 63] : '=');
  }
  return text;
}

std::optional<std::vector<uint8_t>> sig_from_b64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    bool last = i + 4 == text.size();
    size_t padding = 0;
    if (last && text[i + 3] == '=') padding = text[i + 2] == '=' ? 2 : 1;
    std::array<int, 4> values{};
    for (size_t j = 0; j < 4 - padding; ++j) {
      values[j] = sextet(text[i + j]);
      if (values[j] < 0) return std::nullopt;
    }
    uint32_t chunk = (values[0] << 18) | (values[1] << 12) | (values[2] << 6) | values[3];
    // The bits below the last encoded byte must be zero.
    if (padding == 1 && (chunk & 0xff) != 0) return std::nullopt;
    if (padding == 2 && (chunk & 0xffff) != 0) return std::nullopt;
    bytes.push_back(static_cast<uint8_t>(chunk >> 16));
    if (padding < 2) bytes.push_back(static_cast<uint8_t>(chunk >> 8));
    if (padding < 1) bytes.push_back(static_cast<uint8_t>(chunk));
  }
  return bytes;
}

Result<std::string> content_sha256_hex(const std::vector<uint8_t>& bytes) {
  static const int initialised = sodium_init();
  if (initialised < 0) return fail(TravikError::internal("libsodium initialisation failed"));
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  if (crypto_hash_sha256(digest.data(), bytes.data(), bytes.size()) != 0) {
    return fail(TravikError::internal("SHA-256 computation failed"));
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned char byte : digest) {
    text.push_back(kHex[byte >> 4]);
    text.push_back(kHex[byte & 0x0f]);
  }
  return text;
}

bool is_wasm_artifact(const Plugin& row) { return row.source == "wasm" && !row.wasm_path.empty(); }

}  // namespace travik::plugins
