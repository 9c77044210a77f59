// One installed plugin as the manager shows it, and the words for its
// signature, runtime status and capabilities ("Load failed: ...",
// "Changes scheduling").
#pragma once

#include <string>
#include <vector>

#include "core/facade/plugin_types.h"

namespace travik::features::plugins {

struct PluginItem {
  std::string id;
  std::string name;
  std::string version;
  std::string author;
  std::string description;
  bool enabled = false;
  std::string settings;
  std::string settings_schema;
  std::string source;
  std::string installed_at;
  facade::FfiSignatureStatus signature_status;
  facade::FfiRuntimeStatus runtime_status;
  std::vector<facade::FfiCapability> capabilities;
  uint32_t abi_min = 0;
  uint32_t abi_max = 0;
};

PluginItem to_plugin_item(const facade::FfiPlugin& plugin);

std::string signature_text(const facade::FfiSignatureStatus& status);
std::string runtime_status_text(const facade::FfiRuntimeStatus& status);
std::string capability_text(const facade::FfiCapability& capability);

}  // namespace travik::features::plugins
