/*
 * Translates capability lists between JSON text and CapabilityV1 values. Both directions share one
 * table of kind names, and the two kinds that carry data, Network and Storage, have their own
 * branch in the reader and in the writer. Reading is all or nothing, so a caller gets the complete
 * list or no list.
 */
#include "core/plugins/capability.h"

#include <nlohmann/json.hpp>

#include <array>
#include <utility>

#include "core/store/types/bounded_json.h"

namespace travik::plugins {

namespace {

using Kind = CapabilityV1::Kind;

// A kind left out of this table would be written with an empty name, which the reader then
// refuses, so a new kind needs a row here and a larger array size.
constexpr std::array<std::pair<Kind, std::string_view>, 8> kKindNames = {{
    {Kind::ReadCards, "ReadCards"},
    {Kind::WriteCards, "WriteCards"},
    {Kind::WriteScheduling, "WriteScheduling"},
    {Kind::ReadStats, "ReadStats"},
    {Kind::ImportFormat, "ImportFormat"},
    {Kind::Network, "Network"},
    {Kind::Storage, "Storage"},
    {Kind::UiPanel, "UiPanel"},
}};

std::optional<Kind> kind_from_name(std::string_view name) {
  for (const auto& [kind, text] : kKindNames) {
    if (text == name) return kind;
  }
  return std::nullopt;
}

std::optional<CapabilityV1> read_capability(const nlohmann::json& element) {
  if (!element.is_object()) return std::nullopt;
  auto kind_member = element.find("kind");
  if (kind_member == element.end() || !kind_member->is_string()) return std::nullopt;
  auto kind = kind_from_name(kind_member->get_ref<const std::string&>());
  if (!kind) return std::nullopt;

  if (*kind == Kind::Network) {
    auto hosts = element.find("hosts");
    // The member is required, but an empty list is accepted and yields a capability with no hosts.
    if (hosts == element.end() || !hosts->is_array()) return std::nullopt;
    std::vector<std::string> names;
    for (const auto& host : *hosts) {
      if (!host.is_string()) return std::nullopt;
      names.push_back(host.get<std::string>());
    }
    return CapabilityV1::network(std::move(names));
  }
  if (*kind == Kind::Storage) {
    auto kb = element.find("kb");
    if (kb == element.end()) return std::nullopt;
    if (kb->is_number_unsigned()) {
      uint64_t value = kb->get<uint64_t>();
      // The range is tested before narrowing, so 4294967296 is refused rather than becoming 0.
      if (value > UINT32_MAX) return std::nullopt;
      return CapabilityV1::storage(static_cast<uint32_t>(value));
    }
    // A negative integer, a fraction or any other type is refused.
    return std::nullopt;
  }
  // Kinds without data need only "kind"; further members of the object are ignored.
  return CapabilityV1::simple(*kind);
}

}  // namespace

std::string_view capability_kind_name(Kind kind) {
  for (const auto& [value, text] : kKindNames) {
    if (value == kind) return text;
  }
  // Reached only for a value outside the table.
  return "";
}

std::string write_capability_list(const std::vector<CapabilityV1>& capabilities) {
  // Written by hand so that "kind" always comes first in each object.
  std::string text = "[";
  for (size_t i = 0; i < capabilities.size(); ++i) {
    const auto& capability = capabilities[i];
    if (i > 0) text += ",";
    // nlohmann's objects sort their keys, which would put "hosts" ahead of "kind". One Network
    // entry comes out as [{"kind":"Network","hosts":["a.example"]}].
    text += "{\"kind\":";
    text += nlohmann::json(std::string(capability_kind_name(capability.kind))).dump();
    if (capability.kind == Kind::Network) {
      text += ",\"hosts\":";
      // With the replace handler, invalid UTF-8 in a host turns into U+FFFD; the default handler
      // would throw. The -1 keeps the output on one line.
      text += nlohmann::json(capability.hosts).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } else if (capability.kind == Kind::Storage) {
      text += ",\"kb\":" + std::to_string(capability.kb);
    }
    text += "}";
  }
  text += "]";
  return text;
}

std::optional<std::vector<CapabilityV1>> read_capability_list(std::string_view text) {
  nlohmann::json document = parse_bounded_json_or_discarded(text);
  if (document.is_discarded() || !document.is_array()) return std::nullopt;
  std::vector<CapabilityV1> capabilities;
  for (const auto& element : document) {
    auto capability = read_capability(element);
    // Dropping just the bad element would hand back a list that differs from what was declared, so
    // the whole read fails. An empty array gives an empty list, not an absent one.
    if (!capability) return std::nullopt;
    capabilities.push_back(std::move(*capability));
  }
  return capabilities;
}

}  // namespace travik::plugins
