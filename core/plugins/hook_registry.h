// The plugins that passed verification in this run, in registration order,
// with their runtime status, trust information and settings, and the
// dispatch of the five hooks to them. The registry does no I/O and takes no
// lock: its owner (the facade) guards it with a reader-writer lock.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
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
  // A plugin that failed to load, or that the revocation list names, leaves
  // dispatch; its trust information and settings stay.
  void record_load_failure(const std::string& id, const std::string& reason);
  void record_revocation_block(const std::string& id, const std::string& reason);

  // ---- queries and dispatch (the read side suffices) ----
  std::optional<RuntimeStatus> runtime_status(const std::string& id) const;
  std::optional<TrustInfo> trust_info(const std::string& id) const;
  // Plugins that list the hook and hold the capabilities it needs.
  size_t count_for(HookType hook) const;

  // A plugin whose hook call fails is passed over, as if it were not
  // there, so it never undoes what the other plugins did; the failure is
  // kept, and `runtime_status` reports the plugin as HookFailed from then on
  // (until it is registered again). A failure that ran into a limit stops
  // the plugin: no hook calls it again until it is registered again, and
  // `runtime_status` reports it as Stopped. Every dispatch below records
  // failures.

  // The plugins stopped since the last call, with their reasons, each
  // reported once (the owner keeps them).
  std::map<std::string, std::string> take_new_stops() const;

  // Each listening plugin gets the current payload with its own settings
  // under "settings"; its output feeds the next (a failing plugin's input
  // goes on unchanged). "settings" is removed from the final object. A
  // plugin without WriteCards cannot change "front" or "back"; texts a
  // plugin did change go through the card HTML sanitiser.
  Result<std::string> waterfall_before_review(const std::string& payload) const;
  // First answer wins; a failing plugin is passed over.
  Result<std::optional<std::string>> filter_review_override(const std::string& payload,
                                                            const std::string& second) const;
  // The cards' "front" and "back" of an answer go through the card HTML
  // sanitiser. A failure ends the search (the file is refused).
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
  void remove_from_dispatch(const std::string& id);
  void record_hook_failure(const TravikPlugin& plugin, const TravikError& error) const;

  // Hook failures by plugin id. Hooks run on the read side, many at once,
  // so the log has its own lock.
  struct HookFailureLog {
    std::mutex mutex;
    std::map<std::string, std::string> reasons;
    std::map<std::string, std::string> stopped;    // limit reached: out of dispatch
    std::map<std::string, std::string> new_stops;  // not yet taken by the owner
  };

  std::vector<std::unique_ptr<TravikPlugin>> plugins_;
  std::map<std::string, RuntimeStatus> runtime_;
  std::map<std::string, TrustInfo> trust_;
  std::map<std::string, std::string> settings_;
  std::unique_ptr<HookFailureLog> failures_ = std::make_unique<HookFailureLog>();
};

}  // namespace travik::plugins
