// The facade's records of installed plugins and of a revocation check.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace travik::facade {

struct FfiSignatureStatus {
  enum class Kind { Verified, Unsigned, Rejected };
  Kind kind = Kind::Unsigned;
  std::string fingerprint;  // Verified
  std::string reason;       // Rejected

  bool operator==(const FfiSignatureStatus&) const = default;
};

struct FfiRuntimeStatus {
  // HookFailed: loaded, but one of its hook calls failed (its last failure
  // in `reason`); the other plugins' results stand. Stopped: a hook call ran
  // into a limit (why in `reason`); switched off until it is switched on.
  enum class Kind { Loaded, Disabled, BuiltIn, LoadFailed, RevocationBlocked, AbiIncompatible, HookFailed, Stopped };
  Kind kind = Kind::Disabled;
  std::string reason;         // LoadFailed, RevocationBlocked, HookFailed, Stopped
  uint32_t required_min = 0;  // AbiIncompatible
  uint32_t required_max = 0;  // AbiIncompatible

  bool operator==(const FfiRuntimeStatus&) const = default;
};

struct FfiCapability {
  enum class Kind { ReadCards, WriteCards, WriteScheduling, ReadStats, ImportFormat, Network, Storage, UiPanel };
  Kind kind = Kind::ReadCards;
  std::vector<std::string> hosts;  // Network
  uint32_t kb = 0;                 // Storage

  bool operator==(const FfiCapability&) const = default;
};

struct FfiPlugin {
  std::string id;
  std::string name;
  std::string version;
  std::string author;
  std::string description;
  bool enabled = false;
  std::string settings;
  std::string settings_schema;
  std::string source;
  std::string installed_at;  // empty when the row has none
  FfiSignatureStatus signature_status;
  FfiRuntimeStatus runtime_status;
  std::vector<FfiCapability> capabilities;
  uint32_t abi_min = 0;
  uint32_t abi_max = 0;

  bool operator==(const FfiPlugin&) const = default;
};

struct FfiRevocationResult {
  bool applied = false;
  uint64_t new_version = 0;
  std::vector<std::string> revoked_ids;
  std::string signed_json;
  std::string error;

  bool operator==(const FfiRevocationResult&) const = default;
};

}  // namespace travik::facade
