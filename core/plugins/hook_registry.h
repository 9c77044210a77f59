// The plugins that passed verification in this run, in registration order,
// with their runtime status, trust information and settings, and the
// dispatch of the five hooks to them. The registry does no I/O and takes no
// lock: its owner (the facade) guards it with a reader-writer lock.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/plugins/hook_type.h"
#include "core/plugins/plugin_status.h"
#include "core/plugins/travik_plugin.h"
#include "core/plugins/verified_plugin.h"

namespace travik::plugins {

class HookRegistry {
 public:
  HookRegistry() = default;
  HookRegistry(HookRegistry&&) = default;
  HookRegistry& operator=(HookRegistry&&) = default;

  // ---- changes (the owner holds the write side) ----
  void register_verified(VerifiedPlugin verified, const std::string& settings);
  void unregister(const std::string& id);
  void mark_disabled(const std::string& id);
  void update_settings(const std::string& id, const std::string& settings);
  void record_load_failure(const std::string& id, const std::string& reason);

  // ---- queries and dispatch (the read side suffices) ----
  std::optional<RuntimeStatus> runtime_status(const std::string& id) const;
  std::optional<TrustInfo> trust_info(const std::string& id) const;
  size_t count_for(HookType hook) const;

  // Each listening plugin gets the current payload with its own settings
  // under "settings"; its output feeds the next. The first failure ends the
  // chain. "settings" is removed from the final object.
  Result<std::string> waterfall_before_review(const std::string& payload) const;
  // First answer wins; a failure ends the search.
  Result<std::optional<std::string>> filter_review_override(const std::string& payload,
                                                            const std::string& second) const;
  Result<std::optional<std::string>> filter_import_format(const std::string& format,
                                                          const std::vector<uint8_t>& bytes) const;
  // Every listening plugin is called; failures are dropped.
  void tap_after_review(const std::string& payload) const;
  void tap_cards_imported(const std::string& payload) const;

  // The payload a plugin receives: the payload object (or an empty one)
  // with the plugin's settings under "settings", members in byte order.
  std::string inject_settings(const std::string& id, const std::string& payload) const;

 private:
  std::vector<TravikPlugin*> listeners(HookType hook) const;

  std::vector<std::unique_ptr<TravikPlugin>> plugins_;
  std::map<std::string, RuntimeStatus> runtime_;
  std::map<std::string, TrustInfo> trust_;
  std::map<std::string, std::string> settings_;
};

}  // namespace travik::plugins
