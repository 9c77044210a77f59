/*
 * Decides whether a manifest qualifies for a hook: the hook is mapped to the capability kinds it
 * needs, and the manifest must both list the hook and hold each of those kinds.
 */
#include "core/plugins/hook_capabilities.h"

#include <algorithm>
#include <vector>

namespace travik::plugins {

namespace {

using Kind = CapabilityV1::Kind;

std::vector<Kind> required_for(HookType hook) {
  switch (hook) {
    case HookType::OnBeforeReview:
    case HookType::OnAfterReview:
    case HookType::OnCardsImported: return {Kind::ReadCards};
    case HookType::OnReviewOverride: return {Kind::ReadCards, Kind::WriteScheduling};
    case HookType::OnImportFormat: return {Kind::ImportFormat};
  }
  return {};
}

}  // namespace

bool holds_capability(const PluginManifest& manifest, Kind kind) {
  // The kind alone is compared, so a Network capability counts whatever its hosts are.
  return std::any_of(manifest.capabilities.begin(), manifest.capabilities.end(),
                     [kind](const CapabilityV1& capability) { return capability.kind == kind; });
}

bool may_receive(const PluginManifest& manifest, HookType hook) {
  if (!manifest.listens_to(hook)) return false;
  for (Kind kind : required_for(hook)) {
    if (!holds_capability(manifest, kind)) return false;
  }
  return true;
}

}  // namespace travik::plugins
