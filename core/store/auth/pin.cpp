#include "core/store/auth/pin.h"

#include <sodium.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace travik::auth {

namespace {

constexpr size_t kSaltBytes = 16;

using Digest = std::array<uint8_t, crypto_hash_sha256_BYTES>;

Digest salted_digest(const uint8_t* salt, size_t salt_size, std::string_view pin) {
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  crypto_hash_sha256_update(&state, salt, salt_size);
  crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(pin.data()), pin.size());
  Digest digest{};
  crypto_hash_sha256_final(&state, digest.data());
  return digest;
}

std::string to_hex(const uint8_t* bytes, size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    hex.push_back(kDigits[bytes[i] >> 4]);
    hex.push_back(kDigits[bytes[i] & 0x0f]);
  }
  return hex;
}

std::optional<uint8_t> hex_digit(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
  return std::nullopt;
}

// Decodes upper- or lower-case hexadecimal; on failure the error carries
// `what` ("salt", "hash") and the reason.
Result<std::vector<uint8_t>> from_hex(std::string_view hex, std::string_view what) {
  auto invalid = [what](std::string_view reason) {
    return fail(TravikError::invalid_input(std::string("Invalid ") + std::string(what) + " hex: " +
                                           std::string(reason)));
  };
  if (hex.size() % 2 != 0) return invalid("Odd-length hex string");
  std::vector<uint8_t> bytes;
  bytes.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    auto high = hex_digit(hex[i]);
    auto low = hex_digit(hex[i + 1]);
    if (!high || !low) return invalid("invalid digit found in string");
    bytes.push_back(static_cast<uint8_t>(*high << 4 | *low));
  }
  return bytes;
}

Status require_pin(std::string_view pin) {
  if (pin.empty()) return fail(TravikError::invalid_input("PIN cannot be empty"));
  return {};
}

}  // namespace

Result<std::string> hash_pin(std::string_view pin) {
  if (auto status = require_pin(pin); !status) return fail(status.error());
  // sodium_init is idempotent; it fails only when the system's random
  // source cannot be opened, and then no salt can be drawn safely.
  if (sodium_init() < 0) {
    return fail(TravikError::internal("Secure random source unavailable: cannot hash PIN"));
  }
  std::array<uint8_t, kSaltBytes> salt{};
  randombytes_buf(salt.data(), salt.size());
  Digest digest = salted_digest(salt.data(), salt.size(), pin);
  return to_hex(salt.data(), salt.size()) + "$" + to_hex(digest.data(), digest.size());
}

Result<bool> verify_pin(std::string_view pin, std::string_view pin_hash) {
  if (auto status = require_pin(pin); !status) return fail(status.error());
  size_t separator = pin_hash.find('$');
  if (separator == std::string_view::npos || pin_hash.find('$', separator + 1) != std::string_view::npos) {
    return fail(TravikError::invalid_input("Malformed PIN hash: missing salt$hash separator"));
  }
  auto salt = from_hex(pin_hash.substr(0, separator), "salt");
  if (!salt) return fail(salt.error());
  auto expected = from_hex(pin_hash.substr(separator + 1), "hash");
  if (!expected) return fail(expected.error());

  Digest computed = salted_digest(salt->data(), salt->size(), pin);
  if (expected->size() != computed.size()) return false;
  // Constant time over all bytes: the time taken does not reveal how many
  // leading bytes matched.
  return sodium_memcmp(expected->data(), computed.data(), computed.size()) == 0;
}

}  // namespace travik::auth
