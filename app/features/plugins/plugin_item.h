// One installed plugin as the manager shows it, and the words for its
// signature, runtime status and capabilities ("Load failed: ...",
// "Changes scheduling").
#pragma once

#include <string>
#include <vector>

#include "core/facade/plugin_types.h"

namespace travik::features::plugins {

// The facade's record of an installed plugin, field for field.
using PluginItem = facade::FfiPlugin;

std::string signature_text(const facade::FfiSignatureStatus& status);
std::string runtime_status_text(const facade::FfiRuntimeStatus& status);
std::string capability_text(const facade::FfiCapability& capability);

}  // namespace travik::features::plugins
