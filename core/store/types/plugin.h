// An installed plugin and its trust state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace travik {

struct Plugin {
  std::string id;
  std::string name;
  std::string version;
  std::string author;
  std::string description;
  int32_t enabled = 1;
  std::string settings;         // JSON object
  std::string settings_schema;  // JSON schema
  std::string source;           // "built-in" or "wasm"
  std::optional<std::string> installed_at;
  std::string wasm_path;
  std::string content_sha256;
  std::string signature_b64;
  std::string signature_status;  // "verified", "unsigned" or "rejected"
  std::string capabilities;      // JSON array
  int32_t abi_min = 0;
  int32_t abi_max = 0;
  int32_t config_version = 0;
  std::string listing_version;

  bool operator==(const Plugin&) const = default;
};

}  // namespace travik
