/*
 * Keeps the verified plugins and passes hook calls through them. A dispatch asks for the listeners
 * of its hook, calls them in registration order and notes a failed call in the failure log, which
 * later dispatches and status queries consult. The log sits behind its own mutex because the const
 * dispatch methods write to it. Status, trust information and settings are kept in maps by plugin
 * id, apart from the plugins, so they can outlive a plugin's place in dispatch.
 */
#include "core/plugins/hook_registry.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

#include "core/packages/html_sanitizer.h"
#include "core/plugins/hook_capabilities.h"
#include "core/store/types/bounded_json.h"

namespace travik::plugins {

namespace {

using Json = nlohmann::json;

// Plugin output and stored settings are outside JSON: too deep a document
// reads as not JSON at all.
Json parse_or_discarded(const std::string& text) { return parse_bounded_json_or_discarded(text); }

// nlohmann's object keeps members in ascending byte order of their names,
// which is the order plugins see. Nothing when the value cannot be written
// (text that is not UTF-8, or nesting past the limit).
std::optional<std::string> dump_compact(const Json& value) {
  auto written = dump_bounded_json(value);
  if (!written) return std::nullopt;
  return std::move(*written);
}

// The card texts a before-review plugin may not change are put back as it
// received them.
std::string keep_card_texts(const std::string& input, const std::string& output) {
  Json result = parse_or_discarded(output);
  if (!result.is_object()) return output;
  Json original = parse_or_discarded(input);
  for (const char* member : {"front", "back"}) {
    // Each member is treated on its own. With front "A" and no back in the input, an output of
    // front "B" and back "C" becomes front "A" and no back.
    if (original.is_object() && original.contains(member)) {
      result[member] = original[member];
    } else {
      result.erase(member);
    }
  }
  return dump_compact(result).value_or(output);
}

// Sanitises the string members "front" and "back" of `object` that differ
// from those of `original` (which may be any JSON value).
void sanitize_changed_texts(Json& object, const Json& original) {
  for (const char* member : {"front", "back"}) {
    auto value = object.find(member);
    if (value == object.end() || !value->is_string()) continue;
    // A text equal to the original is left as it stands, so plugins that touch nothing do not
    // cause the card's own HTML to be rewritten.
    bool unchanged = original.is_object() && original.contains(member) && original[member] == *value;
    if (!unchanged) *value = packages::sanitize_imported_card_html(value->get_ref<const std::string&>());
  }
}

// An import answer's cards become card HTML: their texts are sanitised.
std::string sanitize_import_answer(const std::string& answer) {
  Json object = parse_or_discarded(answer);
  if (!object.is_object()) return answer;
  auto cards = object.find("cards");
  if (cards == object.end() || !cards->is_array()) return answer;
  for (auto& card : *cards) {
    // The null original has no members to match, so both texts count as changed.
    if (card.is_object()) sanitize_changed_texts(card, Json());
  }
  return dump_compact(object).value_or(answer);
}

}  // namespace

// ---- changes ---------------------------------------------------------------

void HookRegistry::register_verified(VerifiedPlugin verified, const std::string& settings) {
  // The trust information and the id are copied out while `verified` still owns the plugin;
  // release_plugin gives it away below.
  TrustInfo trust = verified.trust_info();
  std::string id = verified.plugin().manifest().id;
  // Clears the old plugin of this id with its failures and stop, so the new one is dispatched
  // again. It joins at the end of the order.
  unregister(id);
  plugins_.push_back(std::move(verified).release_plugin());
  runtime_[id] = RuntimeStatus::loaded();
  trust_[id] = std::move(trust);
  settings_[id] = settings;
}

void HookRegistry::unregister(const std::string& id) {
  // `id` must not refer into the manifest of a registered plugin: this line destroys that plugin,
  // and the erases below still read `id`.
  std::erase_if(plugins_, [&](const auto& plugin) { return plugin->manifest().id == id; });
  {
    std::lock_guard lock(failures_->mutex);
    failures_->reasons.erase(id);
    failures_->stopped.erase(id);
    // A stop not yet taken goes too, or take_new_stops would report it against a plugin registered
    // later under the same id.
    failures_->new_stops.erase(id);
  }
  runtime_.erase(id);
  trust_.erase(id);
  settings_.erase(id);
}

void HookRegistry::remove_from_dispatch(const std::string& id) {
  std::erase_if(plugins_, [&](const auto& plugin) { return plugin->manifest().id == id; });
}

void HookRegistry::mark_disabled(const std::string& id) {
  remove_from_dispatch(id);
  runtime_[id] = RuntimeStatus::disabled();
}

void HookRegistry::update_settings(const std::string& id, const std::string& settings) { settings_[id] = settings; }

void HookRegistry::record_load_failure(const std::string& id, const std::string& reason) {
  remove_from_dispatch(id);
  runtime_[id] = RuntimeStatus::load_failed(reason);
}

void HookRegistry::record_revocation_block(const std::string& id, const std::string& reason) {
  remove_from_dispatch(id);
  runtime_[id] = RuntimeStatus::revocation_blocked(reason);
}

// ---- queries ---------------------------------------------------------------

std::optional<RuntimeStatus> HookRegistry::runtime_status(const std::string& id) const {
  auto it = runtime_.find(id);
  if (it == runtime_.end()) return std::nullopt;
  // The failure log refines a Loaded status only; a disabled, blocked or load-failed plugin keeps
  // its stored status even if the log has entries. The stop is looked up first because a call that
  // reaches a limit leaves an entry in both maps.
  if (it->second.kind == RuntimeStatus::Kind::Loaded) {
    std::lock_guard lock(failures_->mutex);
    if (auto stopped = failures_->stopped.find(id); stopped != failures_->stopped.end()) {
      return RuntimeStatus::stopped(stopped->second);
    }
    if (auto failed = failures_->reasons.find(id); failed != failures_->reasons.end()) {
      return RuntimeStatus::hook_failed(failed->second);
    }
  }
  return it->second;
}

void HookRegistry::record_hook_failure(const TravikPlugin& plugin, const TravikError& error) const {
  // Asked before the mutex is taken, so other dispatches do not wait for the log meanwhile.
  const std::optional<std::string> limit = plugin.limit_reached(error);
  std::lock_guard lock(failures_->mutex);
  const std::string& id = plugin.manifest().id;
  failures_->reasons[id] = error.display();
  // The latest failure reason replaces the one before, but the first stop reason stays. When two
  // calls at once reach a limit, the second finds the id already stopped and does not queue it
  // again.
  if (limit && !failures_->stopped.contains(id)) {
    failures_->stopped[id] = *limit;
    failures_->new_stops[id] = *limit;
  }
}

std::map<std::string, std::string> HookRegistry::take_new_stops() const {
  std::lock_guard lock(failures_->mutex);
  // Swapping in an empty map under the lock gives each queued stop to one caller. `stopped` is
  // left alone, so the plugins stay out of dispatch.
  return std::exchange(failures_->new_stops, {});
}

std::optional<TrustInfo> HookRegistry::trust_info(const std::string& id) const {
  auto it = trust_.find(id);
  if (it == trust_.end()) return std::nullopt;
  return it->second;
}

size_t HookRegistry::count_for(HookType hook) const { return listeners(hook).size(); }

std::vector<TravikPlugin*> HookRegistry::listeners(HookType hook) const {
  std::vector<TravikPlugin*> found;
  // The mutex is held just while the list is built, since record_hook_failure locks it again
  // during the dispatch. A plugin stopped meanwhile by a parallel call may therefore still be
  // called from a list already made. The pointers are borrowed from plugins_ and hold until that
  // plugin is removed.
  std::lock_guard lock(failures_->mutex);
  for (const auto& plugin : plugins_) {
    if (failures_->stopped.contains(plugin->manifest().id)) continue;
    if (may_receive(plugin->manifest(), hook)) found.push_back(plugin.get());
  }
  return found;
}

std::string HookRegistry::inject_settings(const std::string& id, const std::string& payload) const {
  Json object = parse_or_discarded(payload);
  if (!object.is_object()) object = Json::object();

  Json settings = Json::object();
  if (auto it = settings_.find(id); it != settings_.end()) {
    Json parsed = parse_or_discarded(it->second);
    // Settings need not be an object: valid JSON of another type is passed on too, and text that
    // does not parse gives an empty object.
    if (!parsed.is_discarded()) settings = std::move(parsed);
  }
  // Overwrites a "settings" member already in the payload. In the waterfall that member may come
  // from the previous plugin's output, and the next plugin must get its own.
  object["settings"] = std::move(settings);
  return dump_compact(object).value_or("{}");
}

// ---- dispatch --------------------------------------------------------------

Result<std::string> HookRegistry::waterfall_before_review(const std::string& payload) const {
  std::string current = payload;
  for (TravikPlugin* plugin : listeners(HookType::OnBeforeReview)) {
    std::string input = inject_settings(plugin->manifest().id, current);
    auto output = plugin->on_before_review(input);
    if (!output) {
      record_hook_failure(*plugin, output.error());
      continue;
    }
    // The texts are put back from this plugin's input, not from the first payload, so an edit by
    // an earlier plugin with WriteCards survives a later one without it.
    current = holds_capability(plugin->manifest(), CapabilityV1::Kind::WriteCards) ? std::move(*output)
                                                                                   : keep_card_texts(input, *output);
  }
  Json result = parse_or_discarded(current);
  if (!result.is_object()) return current;
  result.erase("settings");
  // Compared with the first payload, so a text that one plugin changed and another restored counts
  // as unchanged.
  sanitize_changed_texts(result, parse_or_discarded(payload));
  return dump_compact(result).value_or(current);
}

Result<std::optional<std::string>> HookRegistry::filter_review_override(const std::string& payload,
                                                                        const std::string& second) const {
  for (TravikPlugin* plugin : listeners(HookType::OnReviewOverride)) {
    auto answer = plugin->on_review_override(inject_settings(plugin->manifest().id, payload), second);
    if (!answer) {
      record_hook_failure(*plugin, answer.error());
      continue;
    }
    // A successful call may still hold no answer; then the next plugin is asked.
    if (*answer) return answer;
  }
  return std::optional<std::string>{};
}

Result<std::optional<std::string>> HookRegistry::filter_import_format(const std::string& format,
                                                                      const std::vector<uint8_t>& bytes) const {
  for (TravikPlugin* plugin : listeners(HookType::OnImportFormat)) {
    auto answer = plugin->on_import_format(format, bytes);
    if (!answer) {
      record_hook_failure(*plugin, answer.error());
      return fail(answer.error());
    }
    if (*answer) return std::optional<std::string>(sanitize_import_answer(**answer));
  }
  return std::optional<std::string>{};
}

void HookRegistry::tap_after_review(const std::string& payload) const {
  for (TravikPlugin* plugin : listeners(HookType::OnAfterReview)) {
    // Each plugin gets the same payload with its own settings, so none sees what another returned.
    if (auto told = plugin->on_after_review(inject_settings(plugin->manifest().id, payload)); !told) {
      record_hook_failure(*plugin, told.error());
    }
  }
}

void HookRegistry::tap_cards_imported(const std::string& payload) const {
  for (TravikPlugin* plugin : listeners(HookType::OnCardsImported)) {
    if (auto told = plugin->on_cards_imported(inject_settings(plugin->manifest().id, payload)); !told) {
      record_hook_failure(*plugin, told.error());
    }
  }
}

}  // namespace travik::plugins
