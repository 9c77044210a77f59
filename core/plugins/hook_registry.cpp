#include "core/plugins/hook_registry.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace travik::plugins {

namespace {

using Json = nlohmann::json;

Json parse_or_discarded(const std::string& text) { return Json::parse(text, nullptr, false); }

// nlohmann's object keeps members in ascending byte order of their names,
// which is the order plugins see; dump() without an indent is compact.
std::optional<std::string> dump_compact(const Json& value) {
  try {
    return value.dump();
  } catch (const Json::exception&) {
    return std::nullopt;
  }
}

}  // namespace

// ---- changes ---------------------------------------------------------------

void HookRegistry::register_verified(VerifiedPlugin verified, const std::string& settings) {
  TrustInfo trust = verified.trust_info();
  std::string id = verified.plugin().manifest().id;
  unregister(id);
  plugins_.push_back(std::move(verified).release_plugin());
  runtime_[id] = RuntimeStatus::loaded();
  trust_[id] = std::move(trust);
  settings_[id] = settings;
}

void HookRegistry::unregister(const std::string& id) {
  std::erase_if(plugins_, [&](const auto& plugin) { return plugin->manifest().id == id; });
  runtime_.erase(id);
  trust_.erase(id);
  settings_.erase(id);
}

void HookRegistry::mark_disabled(const std::string& id) {
  std::erase_if(plugins_, [&](const auto& plugin) { return plugin->manifest().id == id; });
  runtime_[id] = RuntimeStatus::disabled();
}

void HookRegistry::update_settings(const std::string& id, const std::string& settings) { settings_[id] = settings; }

void HookRegistry::record_load_failure(const std::string& id, const std::string& reason) {
  runtime_[id] = RuntimeStatus::load_failed(reason);
}

// ---- queries ---------------------------------------------------------------

std::optional<RuntimeStatus> HookRegistry::runtime_status(const std::string& id) const {
  auto it = runtime_.find(id);
  if (it == runtime_.end()) return std::nullopt;
  return it->second;
}

std::optional<TrustInfo> HookRegistry::trust_info(const std::string& id) const {
  auto it = trust_.find(id);
  if (it == trust_.end()) return std::nullopt;
  return it->second;
}

size_t HookRegistry::count_for(HookType hook) const { return listeners(hook).size(); }

std::vector<TravikPlugin*> HookRegistry::listeners(HookType hook) const {
  std::vector<TravikPlugin*> found;
  for (const auto& plugin : plugins_) {
    if (plugin->manifest().listens_to(hook)) found.push_back(plugin.get());
  }
  return found;
}

std::string HookRegistry::inject_settings(const std::string& id, const std::string& payload) const {
  Json object = parse_or_discarded(payload);
  if (!object.is_object()) object = Json::object();

  Json settings = Json::object();
  if (auto it = settings_.find(id); it != settings_.end()) {
    Json parsed = parse_or_discarded(it->second);
    if (!parsed.is_discarded()) settings = std::move(parsed);
  }
  object["settings"] = std::move(settings);
  return dump_compact(object).value_or("{}");
}

// ---- dispatch --------------------------------------------------------------

Result<std::string> HookRegistry::waterfall_before_review(const std::string& payload) const {
  std::string current = payload;
  for (TravikPlugin* plugin : listeners(HookType::OnBeforeReview)) {
    auto output = plugin->on_before_review(inject_settings(plugin->manifest().id, current));
    if (!output) return fail(output.error());
    current = std::move(*output);
  }
  Json result = parse_or_discarded(current);
  if (!result.is_object()) return current;
  result.erase("settings");
  return dump_compact(result).value_or(current);
}

Result<std::optional<std::string>> HookRegistry::filter_review_override(const std::string& payload,
                                                                        const std::string& second) const {
  for (TravikPlugin* plugin : listeners(HookType::OnReviewOverride)) {
    auto answer = plugin->on_review_override(inject_settings(plugin->manifest().id, payload), second);
    if (!answer) return fail(answer.error());
    if (*answer) return answer;
  }
  return std::optional<std::string>{};
}

Result<std::optional<std::string>> HookRegistry::filter_import_format(const std::string& format,
                                                                      const std::vector<uint8_t>& bytes) const {
  for (TravikPlugin* plugin : listeners(HookType::OnImportFormat)) {
    auto answer = plugin->on_import_format(format, bytes);
    if (!answer) return fail(answer.error());
    if (*answer) return answer;
  }
  return std::optional<std::string>{};
}

void HookRegistry::tap_after_review(const std::string& payload) const {
  for (TravikPlugin* plugin : listeners(HookType::OnAfterReview)) {
    (void)plugin->on_after_review(inject_settings(plugin->manifest().id, payload));
  }
}

void HookRegistry::tap_cards_imported(const std::string& payload) const {
  for (TravikPlugin* plugin : listeners(HookType::OnCardsImported)) {
    (void)plugin->on_cards_imported(inject_settings(plugin->manifest().id, payload));
  }
}

}  // namespace travik::plugins
