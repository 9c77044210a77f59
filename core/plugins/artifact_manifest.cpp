/*
 * Extracts the manifest JSON from a custom section of a WebAssembly module and turns it into a
 * PluginManifest, or returns just its settings schema as JSON text. Module bytes go through the
 * section search to the JSON parser, and both the module and the text entry points end in the same
 * member checks. The first fault found ends the work and is returned as an invalid input error.
 * The section is passed along as a view, so the module bytes must stay alive until parsing is
 * done.
 */
#include "core/plugins/artifact_manifest.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "core/plugins/capability.h"
#include "core/store/types/bounded_json.h"

namespace travik::plugins {

namespace {

using Json = nlohmann::json;

constexpr uint8_t kMagicAndVersion[] = {0x00, 0x61, 0x73, 0x6D, 0x01, 0x00, 0x00, 0x00};

// Reads an unsigned LEB128 number of at most 32 bits at `pos`.
std::optional<uint32_t> read_u32(std::span<const uint8_t> bytes, size_t& pos) {
  uint64_t value = 0;
  // Each byte carries seven bits, lowest group first, with the top bit set when more follow: AC 02
  // gives 44 + (2 << 7) = 300. Five groups make 35 bits, hence the 64-bit accumulator.
  for (int shift = 0; shift < 35; shift += 7) {
    if (pos >= bytes.size()) return std::nullopt;
    uint8_t byte = bytes[pos++];
    value |= static_cast<uint64_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) {
      // A fifth byte can reach past bit 31: a final 0x10 there adds 2^32, which the cast would
      // otherwise cut to 0.
      if (value > UINT32_MAX) return std::nullopt;
      return static_cast<uint32_t>(value);
    }
  }
  // The fifth byte still announced another one, so the number is too long.
  return std::nullopt;
}

// The payload of the first custom section with the given name.
Result<std::optional<std::string_view>> find_custom_section(std::span<const uint8_t> bytes, std::string_view wanted) {
  auto malformed = [] { return fail(TravikError::invalid_input("plugin artifact is not a WebAssembly module")); };
  // The length test must come first, because std::equal reads as many bytes from the input as the
  // constant has.
  if (bytes.size() < sizeof(kMagicAndVersion) ||
      !std::equal(std::begin(kMagicAndVersion), std::end(kMagicAndVersion), bytes.begin())) {
    return malformed();
  }
  size_t pos = sizeof(kMagicAndVersion);
  while (pos < bytes.size()) {
    uint8_t id = bytes[pos++];
    auto size = read_u32(bytes, pos);
    // Comparing with the bytes left, rather than adding the size to pos first, rules out a sum
    // that wraps. A size of zero is allowed.
    if (!size || *size > bytes.size() - pos) return malformed();
    size_t end = pos + *size;
    if (id == 0) {
      size_t name_pos = pos;
      auto name_length = read_u32(bytes, name_pos);
      if (!name_length || *name_length > end - name_pos) return malformed();
      std::string_view name(reinterpret_cast<const char*>(bytes.data() + name_pos), *name_length);
      if (name == wanted) {
        size_t payload = name_pos + *name_length;
        return std::optional<std::string_view>(
            std::string_view(reinterpret_cast<const char*>(bytes.data() + payload), end - payload));
      }
    }
    // Other sections are skipped by their size without looking at their contents. Since the search
    // returns at the first match, whatever follows the wanted section is not examined at all.
    pos = end;
  }
  // An empty optional means a well-framed module without the section, which callers can tell apart
  // from a malformed one.
  return std::optional<std::string_view>{};
}

Result<uint32_t> required_u32(const Json& object, const char* name) {
  auto member = object.find(name);
  // The parser stores a non-negative integer as unsigned, so -1, 1.0 and "1" all fail here. The
  // range is tested at 64 bits, so 4294967296 is refused instead of wrapping to 0.
  if (member == object.end() || !member->is_number_unsigned() || member->get<uint64_t>() > UINT32_MAX) {
    return fail(TravikError::invalid_input(std::string("plugin manifest needs \"") + name +
                                           "\" as an integer from 0 to 4294967295"));
  }
  return static_cast<uint32_t>(member->get<uint64_t>());
}

Result<std::string> text_member(const Json& object, const char* name, bool required) {
  auto member = object.find(name);
  // Only absence is excused for an optional member; one that is present as null or a number still
  // fails below.
  if (member == object.end() && !required) return std::string();
  if (member == object.end() || !member->is_string()) {
    return fail(TravikError::invalid_input(std::string("plugin manifest needs \"") + name + "\" as a text"));
  }
  return member->get<std::string>();
}

Result<std::string> settings_schema_member(const Json& object) {
  auto schema = object.find("settings_schema");
  if (schema == object.end()) return std::string("{}");
  if (!schema->is_object()) {
    return fail(TravikError::invalid_input("plugin manifest needs \"settings_schema\" as a JSON object"));
  }
  // The schema is written out again from the parsed value, so whitespace is dropped and object
  // keys come out sorted; the text need not match the manifest's own bytes.
  return schema->dump();
}

Result<std::string_view> manifest_section(std::span<const uint8_t> module_bytes) {
  auto section = find_custom_section(module_bytes, kManifestSectionName);
  if (!section) return fail(section.error());
  if (!*section) return fail(TravikError::invalid_input("plugin artifact has no \"travik.manifest\" section"));
  return **section;
}

}  // namespace

bool is_valid_plugin_id(std::string_view id) {
  if (id.empty()) return false;
  for (char c : id) {
    // Explicit ranges keep the test independent of the locale and refuse every byte outside ASCII.
    bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

Result<PluginManifest> parse_manifest_json(std::string_view text) {
  Json object = parse_bounded_json_or_discarded(text);
  // A discarded parse result is not an object either, so text that does not parse gets this same
  // error.
  if (!object.is_object()) return fail(TravikError::invalid_input("plugin manifest is not a JSON object"));

  PluginManifest manifest;
  auto id = text_member(object, "id", true);
  if (!id) return fail(id.error());
  if (!is_valid_plugin_id(*id)) {
    return fail(TravikError::invalid_input("plugin id '" + *id + "' must match [A-Za-z0-9._-]+"));
  }
  manifest.id = std::move(*id);
  // Each row points at a member of the local manifest, which the loop fills in place. The row
  // order decides which fault is reported when several members are wrong.
  struct TextField {
    const char* name;
    std::string* target;
    bool required;
  };
  for (const TextField& field :
       {TextField{"version", &manifest.version, true}, TextField{"name", &manifest.name, false},
        TextField{"author", &manifest.author, false}, TextField{"description", &manifest.description, false}}) {
    auto value = text_member(object, field.name, field.required);
    if (!value) return fail(value.error());
    *field.target = std::move(*value);
  }

  auto hooks = object.find("hooks");
  if (hooks == object.end() || !hooks->is_array()) {
    return fail(TravikError::invalid_input("plugin manifest needs \"hooks\" as a list of hook names"));
  }
  for (const auto& hook : *hooks) {
    // The type test has to come before get_ref, which throws on a value that is not a string.
    // Hooks keep their listed order, a repeated name is stored twice, and an empty list is
    // accepted.
    auto value = hook.is_string() ? hook_from_name(hook.get_ref<const std::string&>()) : std::nullopt;
    if (!value) return fail(TravikError::invalid_input("plugin manifest names an unknown hook: " + hook.dump()));
    manifest.hooks.push_back(*value);
  }

  if (auto capabilities = object.find("capabilities"); capabilities != object.end()) {
    // The list reader takes text, so the parsed member is serialised and read again. One bad
    // element fails the whole manifest.
    auto list = read_capability_list(capabilities->dump());
    if (!list) return fail(TravikError::invalid_input("plugin manifest has an invalid capability list"));
    manifest.capabilities = std::move(*list);
  }

  auto abi_min = required_u32(object, "abi_min");
  if (!abi_min) return fail(abi_min.error());
  auto abi_max = required_u32(object, "abi_max");
  if (!abi_max) return fail(abi_max.error());
  manifest.abi_min = *abi_min;
  manifest.abi_max = *abi_max;
  // Only the check matters here and the schema text is dropped, so a manifest with a bad schema
  // fails even for callers that never ask for it.
  if (auto schema = settings_schema_member(object); !schema) return fail(schema.error());
  if (object.contains("config_version")) {
    auto config_version = required_u32(object, "config_version");
    if (!config_version) return fail(config_version.error());
    manifest.config_version = *config_version;
  }
  return manifest;
}

Result<PluginManifest> read_artifact_manifest(std::span<const uint8_t> module_bytes) {
  auto section = manifest_section(module_bytes);
  if (!section) return fail(section.error());
  return parse_manifest_json(*section);
}

Result<std::string> parse_manifest_settings_schema(std::string_view text) {
  // The whole manifest must hold, so that what is read here is what an
  // install of the same bytes accepts.
  if (auto manifest = parse_manifest_json(text); !manifest) return fail(manifest.error());
  // The parse above has already shown that the text is an object and that its schema, if present,
  // is one too, so the lookup can work on a fresh parse directly.
  return settings_schema_member(parse_bounded_json_or_discarded(text));
}

Result<std::string> read_artifact_settings_schema(std::span<const uint8_t> module_bytes) {
  auto section = manifest_section(module_bytes);
  if (!section) return fail(section.error());
  return parse_manifest_settings_schema(*section);
}

}  // namespace travik::plugins
