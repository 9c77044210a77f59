// The signed list of plugins that must no longer run. Its published form:
//   {"payload":"<list JSON text>","signature":"<base64 Ed25519 signature>"}
// where the signature is made over the exact bytes of the payload text and
// the payload is
//   {"version":3,"revoked":[{"plugin_id":"com.example.bad"},
//                           {"content_sha256":"<64 hex digits>"}]}
// An entry names a plugin id, an artifact digest, or both; a plugin matching
// either is revoked.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/plugins/trusted_keys.h"

namespace travik::plugins {

struct RevocationEntry {
  std::string plugin_id;       // empty when the entry names only a digest
  std::string content_sha256;  // empty when the entry names only an id
};

struct RevocationList {
  uint64_t version = 0;
  std::vector<RevocationEntry> entries;

  // The ids the entries name, in list order.
  std::vector<std::string> revoked_ids() const;
  // Why a plugin with this id and artifact digest may not run, or none. Ids
  // compare exactly, digests ignoring the case of their hex digits.
  std::optional<std::string> block_reason(const std::string& plugin_id, const std::string& content_sha256) const;
};

struct RevocationError {
  std::string message;
};

inline constexpr const char* kRevocationNoTrustedKey = "no trusted key verifies this revocation list";

// Verifies the signed document under the trusted keys and reads its list.
std::expected<RevocationList, RevocationError> verify_revocation_list(std::string_view signed_json,
                                                                      const TrustedKeys& keys);

// What a revocation check tells the application.
struct RevocationCheck {
  bool applied = false;
  uint64_t new_version = 0;
  std::vector<std::string> revoked_ids;
  std::string signed_json;
  std::string error;
  std::optional<RevocationList> list;  // the verified list, when applied
};

inline constexpr const char* kRevocationUnavailable = "revocation list unavailable (no fetch, no cache)";

// Decides on a candidate list: the fetched text when the fetch succeeded,
// else the cached text. A list below `cached_version` is a roll-back.
RevocationCheck check_revocation_candidate(const std::optional<std::string>& candidate, uint64_t cached_version,
                                           const TrustedKeys& keys);

}  // namespace travik::plugins
