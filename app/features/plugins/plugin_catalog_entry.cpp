/*
 * Turns the JSON text of a plugin catalog into checked entries, and an entry back into JSON.
 * Decoding runs from the outside in: the document must parse and be an array, then each element
 * must hold its required texts, and only then are the id, digest, signature and path checked for
 * form. Failures travel as returned text, so one bad element costs only itself. The signature is
 * checked against no key here, only for its shape.
 */
#include "plugin_catalog_entry.h"

#include <QByteArray>
#include <nlohmann/json.hpp>

#include "core/plugins/artifact_manifest.h"
#include "core/store/types/bounded_json.h"

namespace travik::features::plugins {

namespace {

using nlohmann::json;

// The error names the member, so a reason kept in the refused list shows which one was absent or
// of the wrong type. An empty string passes.
std::expected<std::string, std::string> required_text(const json& value, const char* member) {
  const auto found = value.find(member);
  if (found == value.end()) return std::unexpected(std::string("missing \"") + member + "\"");
  if (!found->is_string()) return std::unexpected(std::string("\"") + member + "\" is not text");
  return found->get<std::string>();
}

bool is_segment_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
}

}  // namespace

bool is_safe_object_path(std::string_view path) {
  if (path.empty() || path.size() > 512) return false;
  std::size_t start = 0;
  // The bound is `<=` so that a trailing slash is caught: for "a/" the second round starts at 2,
  // the size, and finds an empty segment. "a/b" ends with start at 4, past its size of 3. A
  // leading or doubled slash gives an empty segment too.
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view segment = path.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    for (char c : segment)
      if (!is_segment_char(c)) return false;
    start = end + 1;
  }
  return true;
}

bool is_sha256_hex(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

std::optional<std::vector<uint8_t>> decode_signature(std::string_view text) {
  if (text.size() != 88) return std::nullopt;  // 64 bytes in canonical base64
  const QByteArray encoded(text.data(), static_cast<qsizetype>(text.size()));
  const auto decoded =
      QByteArray::fromBase64Encoding(encoded, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
  // Encoding the bytes again refuses texts that decode but are not canonical. 64 bytes leave one
  // byte for the last group, whose second digit has four unused bits, so several texts would
  // otherwise stand for the same signature.
  if (!decoded || decoded.decoded.size() != 64 || decoded.decoded.toBase64() != encoded) return std::nullopt;
  return std::vector<uint8_t>(decoded.decoded.begin(), decoded.decoded.end());
}

std::expected<PluginCatalogEntry, std::string> decode_catalog_entry(const json& value) {
  if (!value.is_object()) return std::unexpected("an entry is not an object");
  PluginCatalogEntry entry;
  struct Member {
    const char* name;
    std::string* field;
  };
  const Member texts[] = {{"plugin_sku", &entry.plugin_sku},
                          {"title", &entry.title},
                          {"version", &entry.version},
                          {"artifact_object_path", &entry.artifact_object_path},
                          {"artifact_sha256", &entry.artifact_sha256},
                          {"ed25519_signature", &entry.ed25519_signature},
                          {"signing_key_id", &entry.signing_key_id}};
  for (const auto& member : texts) {
    auto text = required_text(value, member.name);
    if (!text) return std::unexpected(text.error());
    *member.field = std::move(*text);
  }
  // A null description counts as absent, while any other value that is not text refuses the whole
  // entry.
  if (const auto found = value.find("description"); found != value.end() && !found->is_null()) {
    if (!found->is_string()) return std::unexpected("\"description\" is not text");
    entry.description = found->get<std::string>();
  }
  if (!travik::plugins::is_valid_plugin_id(entry.plugin_sku))
    return std::unexpected("\"plugin_sku\" is not a plugin id");
  if (!is_sha256_hex(entry.artifact_sha256)) return std::unexpected("\"artifact_sha256\" is not 64 hex digits");
  if (!decode_signature(entry.ed25519_signature))
    return std::unexpected("\"ed25519_signature\" is not base64 of 64 bytes");
  if (!is_safe_object_path(entry.artifact_object_path))
    return std::unexpected("\"artifact_object_path\" is not a plain relative path");
  return entry;
}

std::string encode_catalog_entry(const PluginCatalogEntry& entry) {
  nlohmann::ordered_json out;
  out["plugin_sku"] = entry.plugin_sku;
  out["title"] = entry.title;
  if (entry.description) out["description"] = *entry.description;
  out["version"] = entry.version;
  out["artifact_object_path"] = entry.artifact_object_path;
  out["artifact_sha256"] = entry.artifact_sha256;
  out["ed25519_signature"] = entry.ed25519_signature;
  out["signing_key_id"] = entry.signing_key_id;
  // With `replace`, bytes that are not valid UTF-8 become U+FFFD; the default handler would throw
  // instead.
  return out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::expected<CatalogDecoding, std::string> decode_catalog(std::string_view text) {
  auto document = parse_bounded_json(text);
  if (!document) return std::unexpected("The plugin catalog is not valid JSON.");
  if (!document->is_array()) return std::unexpected("The plugin catalog is not a list of plugins.");
  CatalogDecoding decoding;
  for (const auto& value : *document) {
    auto entry = decode_catalog_entry(value);
    if (entry) {
      decoding.entries.push_back(std::move(*entry));
    } else {
      // Only the reason is kept, in document order, without the element's index.
      decoding.refused.push_back(entry.error());
    }
  }
  return decoding;
}

}  // namespace travik::features::plugins
