#include "core/store/auth/pin.h"

#include <sodium.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace travik::auth {

namespace {

constexpr std::string_view kArgon2idPrefix = "$argon2id$";

// Interactive limits: about 0.1-0.5 s and 64 MiB per hash.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

// Stored texts are outside bytes: anything this long is no hash of ours,
// and a huge memory cost in a crafted text must not be honoured.
constexpr size_t kMaxHashText = crypto_pwhash_STRBYTES;
constexpr unsigned long long kMaxVerifyMemory = 256ull * 1024 * 1024;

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
    return fail(
        TravikError::invalid_input(std::string("Invalid ") + std::string(what) + " hex: " + std::string(reason)));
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

Status require_sodium() {
  // sodium_init is idempotent; it fails only when the system's random
  // source cannot be opened, and then no salt can be drawn safely.
  if (sodium_init() < 0) {
    return fail(TravikError::internal("Secure random source unavailable: cannot hash PIN"));
  }
  return {};
}

bool is_argon2id(std::string_view pin_hash) { return pin_hash.starts_with(kArgon2idPrefix); }

TravikError malformed_argon2id() { return TravikError::invalid_input("Malformed PIN hash: unreadable Argon2id text"); }

// Reads "m=<KiB>" from the parameter field so that a crafted text cannot
// make a check allocate gigabytes. Returns none when the field is missing.
std::optional<unsigned long long> argon2_memory_bytes(std::string_view pin_hash) {
  size_t at = pin_hash.find("$m=");
  if (at == std::string_view::npos) return std::nullopt;
  unsigned long long kib = 0;
  size_t i = at + 3;
  size_t digits = 0;
  for (; i < pin_hash.size() && pin_hash[i] >= '0' && pin_hash[i] <= '9' && digits < 12; ++i, ++digits) {
    kib = kib * 10 + static_cast<unsigned long long>(pin_hash[i] - '0');
  }
  if (digits == 0 || digits == 12) return std::nullopt;
  return kib * 1024;
}

Result<bool> verify_argon2id(std::string_view pin, std::string_view pin_hash) {
  if (auto status = require_sodium(); !status) return fail(status.error());
  if (pin_hash.size() >= kMaxHashText) return fail(malformed_argon2id());
  auto memory = argon2_memory_bytes(pin_hash);
  if (!memory || *memory > kMaxVerifyMemory) return fail(malformed_argon2id());
  // crypto_pwhash_str_verify wants a NUL-terminated text.
  std::string text(pin_hash);
  if (text.find('\0') != std::string::npos) return fail(malformed_argon2id());
  if (crypto_pwhash_str_verify(text.c_str(), pin.data(), pin.size()) == 0) return true;
  // The library gives -1 both for a wrong PIN and for a text it cannot read;
  // the parameter check tells them apart (it fails only on the latter).
  if (crypto_pwhash_str_needs_rehash(text.c_str(), kOpsLimit, kMemLimit) == -1) {
    return fail(malformed_argon2id());
  }
  return false;
}

Result<bool> verify_legacy(std::string_view pin, std::string_view pin_hash) {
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

}  // namespace

Result<std::string> hash_pin(std::string_view pin) {
  if (auto status = require_pin(pin); !status) return fail(status.error());
  if (auto status = require_sodium(); !status) return fail(status.error());
  char text[crypto_pwhash_STRBYTES] = {};
  if (crypto_pwhash_str_alg(text, pin.data(), pin.size(), kOpsLimit, kMemLimit, crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return fail(TravikError::internal("Not enough memory to hash the PIN"));
  }
  return std::string(text);
}

Result<bool> verify_pin(std::string_view pin, std::string_view pin_hash) {
  if (auto status = require_pin(pin); !status) return fail(status.error());
  if (is_argon2id(pin_hash)) return verify_argon2id(pin, pin_hash);
  return verify_legacy(pin, pin_hash);
}

bool pin_hash_needs_rehash(std::string_view pin_hash) {
  if (!is_argon2id(pin_hash)) return true;
  if (pin_hash.size() >= kMaxHashText || sodium_init() < 0) return false;
  std::string text(pin_hash);
  return crypto_pwhash_str_needs_rehash(text.c_str(), kOpsLimit, kMemLimit) == 1;
}

}  // namespace travik::auth
