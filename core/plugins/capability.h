// What a plugin is granted, and the JSON text form of a capability list as
// a plugin row keeps it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace travik::plugins {

struct CapabilityV1 {
  enum class Kind { ReadCards, WriteCards, WriteScheduling, ReadStats, ImportFormat, Network, Storage, UiPanel };

  Kind kind = Kind::ReadCards;
  std::vector<std::string> hosts;  // Network only
  uint32_t kb = 0;                 // Storage only

  static CapabilityV1 simple(Kind kind) { return CapabilityV1{kind, {}, 0}; }
  static CapabilityV1 network(std::vector<std::string> hosts) {
    return CapabilityV1{Kind::Network, std::move(hosts), 0};
  }
  static CapabilityV1 storage(uint32_t kb) { return CapabilityV1{Kind::Storage, {}, kb}; }

  bool operator==(const CapabilityV1&) const = default;
};

// The kind's fixed name ("ReadCards", "Network", ...).
std::string_view capability_kind_name(CapabilityV1::Kind kind);

// Compact JSON, "kind" first, then "hosts" or "kb": [{"kind":"ReadCards"}].
std::string write_capability_list(const std::vector<CapabilityV1>& capabilities);

// Strict reader: the whole list or nothing.
std::optional<std::vector<CapabilityV1>> read_capability_list(std::string_view text);

}  // namespace travik::plugins
