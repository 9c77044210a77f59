// What the core knows about a plugin's signature and its state in this run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/plugins/capability.h"

namespace travik::plugins {

struct SignatureStatus {
  enum class Kind { Verified, Unsigned, Rejected };
  Kind kind = Kind::Unsigned;
  std::string detail;  // the fingerprint (Verified) or the reason (Rejected)

  // The text kept in a plugin row: "verified", "unsigned" or "rejected".
  const char* stored_text() const {
    switch (kind) {
      case Kind::Verified: return "verified";
      case Kind::Rejected: return "rejected";
      case Kind::Unsigned: break;
    }
    return "unsigned";
  }

  bool operator==(const SignatureStatus&) const = default;
};

struct RuntimeStatus {
  // HookFailed: loaded, but a hook call failed (trapped, answered with text
  // that is not UTF-8); it stays in dispatch, and its failures are passed
  // over. Stopped: a hook call ran into a limit (work, call depth, memory);
  // it is called no more until it is switched on again.
  enum class Kind { Loaded, Disabled, LoadFailed, BuiltIn, RevocationBlocked, AbiIncompatible, HookFailed, Stopped };
  Kind kind = Kind::Loaded;
  std::string reason;         // LoadFailed, RevocationBlocked, HookFailed (the last failure), Stopped
  uint32_t required_min = 0;  // AbiIncompatible
  uint32_t required_max = 0;  // AbiIncompatible

  static RuntimeStatus loaded() { return {Kind::Loaded, {}, 0, 0}; }
  static RuntimeStatus disabled() { return {Kind::Disabled, {}, 0, 0}; }
  static RuntimeStatus load_failed(std::string reason) { return {Kind::LoadFailed, std::move(reason), 0, 0}; }
  static RuntimeStatus revocation_blocked(std::string reason) {
    return {Kind::RevocationBlocked, std::move(reason), 0, 0};
  }
  static RuntimeStatus abi_incompatible(uint32_t min, uint32_t max) { return {Kind::AbiIncompatible, {}, min, max}; }
  static RuntimeStatus hook_failed(std::string reason) { return {Kind::HookFailed, std::move(reason), 0, 0}; }
  static RuntimeStatus stopped(std::string reason) { return {Kind::Stopped, std::move(reason), 0, 0}; }

  bool operator==(const RuntimeStatus&) const = default;
};

struct TrustInfo {
  std::vector<CapabilityV1> capabilities;
  std::optional<std::string> fingerprint;
  bool signature_verified = true;
  RuntimeStatus runtime = RuntimeStatus::loaded();
  uint32_t abi_min = 0;
  uint32_t abi_max = 0;

  bool operator==(const TrustInfo&) const = default;
};

}  // namespace travik::plugins
