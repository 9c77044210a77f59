/*
 * Builds a set of Ed25519 public keys from base64 texts and tries a signature against them in
 * order with libsodium. One unusable text fails the whole set, so no key is dropped silently.
 */
#include "core/plugins/trusted_keys.h"

#include <sodium.h>

#include "core/plugins/artifact_text.h"

namespace travik::plugins {

Result<TrustedKeys> TrustedKeys::from_base64(const std::vector<std::string>& texts) {
  std::vector<PublicKey> keys;
  for (const auto& text : texts) {
    auto bytes = sig_from_b64(text);
    if (!bytes || bytes->size() != crypto_sign_PUBLICKEYBYTES) {
      return fail(
          TravikError::invalid_input("trusted publisher key is not a base64 Ed25519 public key: '" + text + "'"));
    }
    PublicKey key{};
    // The length test above makes the copy fit the fixed-size array.
    std::copy(bytes->begin(), bytes->end(), key.begin());
    keys.push_back(key);
  }
  return TrustedKeys(std::move(keys));
}

std::optional<std::string> TrustedKeys::verify(std::string_view message, const std::vector<uint8_t>& signature) const {
  // The size test is needed because libsodium takes a bare pointer and reads a full signature from
  // it. sodium_init may be called repeatedly and returns 1 once initialised, so only a negative
  // result is a failure.
  if (signature.size() != crypto_sign_BYTES || sodium_init() < 0) return std::nullopt;
  for (const auto& key : keys_) {
    int rc = crypto_sign_verify_detached(signature.data(), reinterpret_cast<const unsigned char*>(message.data()),
                                         message.size(), key.data());
    if (rc == 0) return key_fingerprint(key);
  }
  return std::nullopt;
}

std::string key_fingerprint(const PublicKey& key) {
  auto digest = content_sha256_hex(std::vector<uint8_t>(key.begin(), key.end()));
  // If hashing fails, the result is the bare prefix "ed25519:".
  return "ed25519:" + (digest ? digest->substr(0, 16) : std::string());
}

}  // namespace travik::plugins
