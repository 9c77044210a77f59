// Which capability a plugin must hold to be called for a hook. Reading the
// card under review (and the counts of an import) needs ReadCards; an
// interval override also WriteScheduling; an import format ImportFormat.
// Changing a card's text on its way to the screen needs WriteCards: a
// before-review plugin without it sees the card but cannot change its front
// or back.
#pragma once

#include "core/plugins/capability.h"
#include "core/plugins/hook_type.h"
#include "core/plugins/manifest.h"

namespace travik::plugins {

bool holds_capability(const PluginManifest& manifest, CapabilityV1::Kind kind);

// True when the plugin lists the hook and holds every capability it needs.
bool may_receive(const PluginManifest& manifest, HookType hook);

}  // namespace travik::plugins
