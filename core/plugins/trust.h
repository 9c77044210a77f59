// Whether a plugin artifact may run: its bytes must match the digest the
// catalog listing pinned, carry a detached Ed25519 signature under a trusted
// publisher key, and declare (in its manifest) the listing's id and version
// and an ABI range that holds this host. Only then is a VerifiedPlugin made.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "core/plugins/trusted_keys.h"
#include "core/plugins/verified_plugin.h"

namespace travik::plugins {

// The version of the host interface (the "env" imports and hook exports).
inline constexpr uint32_t kHostAbiVersion = 1;

struct ListingPin {
  std::string plugin_id;
  std::string version;
  std::string content_sha256;  // 64 lowercase hexadecimal digits
};

struct TrustError {
  std::string message;
};

inline constexpr const char* kHashMismatch = "artifact content hash does not match the listing";
inline constexpr const char* kNoTrustedKey = "no trusted key verifies this artifact's signature";
inline constexpr const char* kHashFailed = "content hash computation failed";

std::expected<VerifiedPlugin, TrustError> verify_and_load(const std::vector<uint8_t>& bytes,
                                                          const std::vector<uint8_t>& signature, const ListingPin& pin,
                                                          const TrustedKeys& keys);

// The fingerprint of the trusted key under which `signature` signs
// `bytes`, once their SHA-256 is `content_sha256`; the reason otherwise
// (kHashFailed, kHashMismatch, kNoTrustedKey).
std::expected<std::string, TrustError> signing_key(const std::vector<uint8_t>& bytes,
                                                   const std::vector<uint8_t>& signature,
                                                   const std::string& content_sha256, const TrustedKeys& keys);

// Compares every byte of equal-length texts before deciding.
bool constant_time_equal(const std::string& a, const std::string& b);

}  // namespace travik::plugins
