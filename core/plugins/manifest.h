// What a plugin declares about itself.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/plugins/capability.h"
#include "core/plugins/hook_type.h"

namespace travik::plugins {

struct PluginManifest {
  std::string id;
  std::string name;
  std::string version;
  std::string author;
  std::string description;
  std::vector<HookType> hooks;  // called for exactly these; a repeat counts once
  std::vector<CapabilityV1> capabilities;
  uint32_t abi_min = 0;
  uint32_t abi_max = 0;
  uint32_t config_version = 0;

  bool listens_to(HookType hook) const { return std::find(hooks.begin(), hooks.end(), hook) != hooks.end(); }

  bool operator==(const PluginManifest&) const = default;
};

}  // namespace travik::plugins
