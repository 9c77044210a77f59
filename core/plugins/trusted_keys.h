// The publisher keys whose Ed25519 signatures the core accepts on plugin
// artifacts and revocation lists. None are built in: the application reads
// them from its configuration (the setting "plugins/trustedPublisherKeys",
// a list of base64 texts of 32-byte Ed25519 public keys; default: none) and
// hands them to the facade at start-up, before it loads the enabled plugins.
// With no key, nothing verifies: no plugin installs or loads and no
// revocation list applies.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/types/error.h"

namespace travik::plugins {

using PublicKey = std::array<uint8_t, 32>;

class TrustedKeys {
 public:
  TrustedKeys() = default;
  explicit TrustedKeys(std::vector<PublicKey> keys) : keys_(std::move(keys)) {}

  // Each text must be standard base64 of exactly 32 bytes.
  static Result<TrustedKeys> from_base64(const std::vector<std::string>& texts);

  bool empty() const { return keys_.empty(); }
  const std::vector<PublicKey>& keys() const { return keys_; }

  // The fingerprint of the first key under which `signature` is a valid
  // detached Ed25519 signature of `message`; none when no key verifies it.
  std::optional<std::string> verify(std::string_view message, const std::vector<uint8_t>& signature) const;

 private:
  std::vector<PublicKey> keys_;
};

// "ed25519:" followed by the first 16 hexadecimal digits of the SHA-256 of
// the key.
std::string key_fingerprint(const PublicKey& key);

}  // namespace travik::plugins
