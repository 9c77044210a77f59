/*
 * Turns the facade's signature, runtime and capability records into short English phrases for the
 * plugin manager. Each function switches on the record's kind, adds the fields that belong to that
 * kind, and keeps no state. The switches have no default label, so a compiler that warns about
 * enums can point out a kind added later, while the return after each switch covers a value
 * outside the enum.
 */
#include "plugin_item.h"

namespace travik::features::plugins {

std::string signature_text(const facade::FfiSignatureStatus& status) {
  using Kind = facade::FfiSignatureStatus::Kind;
  switch (status.kind) {
    case Kind::Verified: return "Signed, key fingerprint " + status.fingerprint;
    case Kind::Unsigned: return "Unsigned";
    case Kind::Rejected: return "Signature rejected: " + status.reason;
  }
  return "Unsigned";
}

std::string runtime_status_text(const facade::FfiRuntimeStatus& status) {
  using Kind = facade::FfiRuntimeStatus::Kind;
  switch (status.kind) {
    case Kind::Loaded: return "Loaded";
    case Kind::Disabled: return "Switched off";
    case Kind::BuiltIn: return "Built in";
    case Kind::LoadFailed: return "Load failed: " + status.reason;
    case Kind::HookFailed: return "Failed: " + status.reason;
    case Kind::Stopped: return "Stopped because " + status.reason + ". Switch it on to run it again.";
    case Kind::RevocationBlocked: return "Blocked by the publisher: " + status.reason;
    // Both bounds are printed even when they are equal: 2 and 4 read "2-4", 3 and 3 read "3-3".
    case Kind::AbiIncompatible:
      return "Needs plugin interface " + std::to_string(status.required_min) + "-" +
             std::to_string(status.required_max);
  }
  return "Switched off";
}

std::string capability_text(const facade::FfiCapability& capability) {
  using Kind = facade::FfiCapability::Kind;
  switch (capability.kind) {
    case Kind::ReadCards: return "Reads your cards";
    case Kind::WriteCards: return "Changes your cards";
    case Kind::WriteScheduling: return "Changes scheduling";
    case Kind::ReadStats: return "Reads your statistics";
    case Kind::ImportFormat: return "Imports a file format";
    case Kind::Network: {
      std::string hosts;
      // The separator goes in front of each host after the first, so "a" and "b" give "Connects to
      // a, b"; an empty list gives "Connects to the network".
      for (const auto& host : capability.hosts) hosts += (hosts.empty() ? "" : ", ") + host;
      return "Connects to " + (hosts.empty() ? std::string("the network") : hosts);
    }
    case Kind::Storage: return "Stores up to " + std::to_string(capability.kb) + " KB";
    case Kind::UiPanel: return "Shows a panel";
  }
  return "";
}

}  // namespace travik::features::plugins
