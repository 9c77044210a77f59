// One plugin the catalog offers, as it travels in JSON, and the catalog
// document itself. A catalog is outside input: it is parsed through
// bounded_json, entries decode one by one (a bad one is left out with its
// reason), and every member the download and the install use is checked
// here: the plugin id rule, a 64-hex-digit digest, a strict base64
// signature of 64 bytes, and an object path of plain relative segments.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace travik::features::plugins {

struct PluginCatalogEntry {
  std::string plugin_sku;
  std::string title;
  std::optional<std::string> description;
  std::string version;
  std::string artifact_object_path;
  std::string artifact_sha256;
  std::string ed25519_signature;
  std::string signing_key_id;  // shown, never used to choose a key

  bool operator==(const PluginCatalogEntry&) const = default;
};

// The entry of one JSON value, or why it is refused.
std::expected<PluginCatalogEntry, std::string> decode_catalog_entry(const nlohmann::json& value);
// The members in their order; "description" only when present.
std::string encode_catalog_entry(const PluginCatalogEntry& entry);

struct CatalogDecoding {
  std::vector<PluginCatalogEntry> entries;
  std::vector<std::string> refused;  // one reason per entry left out
};
// The catalog document: a JSON array of entries. Fails only when the
// document itself is unreadable.
std::expected<CatalogDecoding, std::string> decode_catalog(std::string_view text);

// Relative segments of [A-Za-z0-9._-], none of them "." or "..".
bool is_safe_object_path(std::string_view path);
bool is_sha256_hex(std::string_view text);
// Canonical base64 (padding, no white space) of exactly 64 bytes.
std::optional<std::vector<uint8_t>> decode_signature(std::string_view text);

}  // namespace travik::features::plugins
