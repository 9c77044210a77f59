// A plugin artifact carries its manifest inside the signed bytes: a custom
// section named "travik.manifest" of the WebAssembly module holding a JSON
// object:
//   {"id":"com.example.plugin","name":"...","version":"1.0.0","author":"...",
//    "description":"...","hooks":["on_before_review"],
//    "capabilities":[{"kind":"ReadCards"}],"abi_min":1,"abi_max":1,
//    "config_version":0,
//    "settings_schema":{"type":"object","properties":{"deck":{}}}}
// "id", "version", "hooks", "abi_min" and "abi_max" are required; the
// other members default to empty texts, an empty list, 0 and the schema
// {} (no check). Being inside the signed bytes, the settings schema is the
// publisher's own word, unlike anything a catalog says.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/plugins/manifest.h"
#include "core/store/types/error.h"

namespace travik::plugins {

inline constexpr std::string_view kManifestSectionName = "travik.manifest";

// The manifest of the module's "travik.manifest" section. Errors are
// invalid input with a message naming what is wrong.
Result<PluginManifest> read_artifact_manifest(std::span<const uint8_t> module_bytes);

// Parses the manifest JSON text itself.
Result<PluginManifest> parse_manifest_json(std::string_view text);

// The settings schema the manifest declares, as JSON text ("{}" when it
// declares none). Fails as the two above do; a manifest whose
// "settings_schema" is not a JSON object fails in all four.
Result<std::string> read_artifact_settings_schema(std::span<const uint8_t> module_bytes);
Result<std::string> parse_manifest_settings_schema(std::string_view text);

// Plugin ids are used as keys and may reach paths: [A-Za-z0-9._-]+.
bool is_valid_plugin_id(std::string_view id);

}  // namespace travik::plugins
