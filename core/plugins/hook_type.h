// The five hook points a plugin may subscribe to. Each is named by the
// function a WebAssembly plugin exports for it.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace travik::plugins {

enum class HookType { OnBeforeReview, OnAfterReview, OnReviewOverride, OnImportFormat, OnCardsImported };

inline constexpr std::array<HookType, 5> kAllHooks = {HookType::OnBeforeReview, HookType::OnAfterReview,
                                                      HookType::OnReviewOverride, HookType::OnImportFormat,
                                                      HookType::OnCardsImported};

constexpr std::string_view hook_name(HookType hook) {
  switch (hook) {
    case HookType::OnBeforeReview: return "on_before_review";
    case HookType::OnAfterReview: return "on_after_review";
    case HookType::OnReviewOverride: return "on_review_override";
    case HookType::OnImportFormat: return "on_import_format";
    case HookType::OnCardsImported: return "on_cards_imported";
  }
  return "";
}

constexpr std::optional<HookType> hook_from_name(std::string_view name) {
  for (HookType hook : kAllHooks) {
    if (hook_name(hook) == name) return hook;
  }
  return std::nullopt;
}

}  // namespace travik::plugins
