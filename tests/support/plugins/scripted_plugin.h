// An in-process plugin for registry and facade tests: each hook runs a
// function the test supplies, and every call is recorded.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/plugins/travik_plugin.h"
#include "core/plugins/verified_plugin.h"

namespace travik::testing {

class ScriptedPlugin : public plugins::TravikPlugin {
 public:
  struct Call {
    std::string hook;
    std::string payload;
    std::string second;
  };

  explicit ScriptedPlugin(plugins::PluginManifest manifest, std::shared_ptr<std::vector<Call>> log = nullptr)
      : manifest_(std::move(manifest)), log_(log ? std::move(log) : std::make_shared<std::vector<Call>>()) {}

  std::function<Result<std::string>(const std::string&)> before_review = [](const std::string& p) {
    return Result<std::string>(p);
  };
  std::function<Result<std::optional<std::string>>(const std::string&, const std::string&)> review_override =
      [](const std::string&, const std::string&) { return Result<std::optional<std::string>>(std::nullopt); };
  std::function<Result<std::optional<std::string>>(const std::string&, const std::vector<uint8_t>&)>
      import_format = [](const std::string&, const std::vector<uint8_t>&) {
        return Result<std::optional<std::string>>(std::nullopt);
      };
  std::function<Status(const std::string&)> after_review = [](const std::string&) { return Status{}; };
  std::function<Status(const std::string&)> cards_imported = [](const std::string&) { return Status{}; };

  const plugins::PluginManifest& manifest() const override { return manifest_; }
  Result<std::string> on_before_review(const std::string& payload) override {
    record("on_before_review", payload);
    return before_review(payload);
  }
  Status on_after_review(const std::string& payload) override {
    record("on_after_review", payload);
    return after_review(payload);
  }
  Result<std::optional<std::string>> on_review_override(const std::string& payload,
                                                        const std::string& second) override {
    record("on_review_override", payload, second);
    return review_override(payload, second);
  }
  Result<std::optional<std::string>> on_import_format(const std::string& format,
                                                      const std::vector<uint8_t>& bytes) override {
    record("on_import_format", format);
    return import_format(format, bytes);
  }
  Status on_cards_imported(const std::string& payload) override {
    record("on_cards_imported", payload);
    return cards_imported(payload);
  }

  const std::shared_ptr<std::vector<Call>>& log() const { return log_; }

 private:
  void record(const char* hook, const std::string& payload, const std::string& second = {}) {
    log_->push_back({std::string(manifest_.id) + ":" + hook, payload, second});
  }

  plugins::PluginManifest manifest_;
  std::shared_ptr<std::vector<Call>> log_;
};

inline plugins::PluginManifest manifest_listening(const std::string& id, std::vector<plugins::HookType> hooks) {
  plugins::PluginManifest manifest;
  manifest.id = id;
  manifest.name = id;
  manifest.version = "1.0.0";
  manifest.hooks = std::move(hooks);
  manifest.abi_min = 1;
  manifest.abi_max = 1;
  return manifest;
}

inline plugins::VerifiedPlugin verified(std::unique_ptr<ScriptedPlugin> plugin) {
  plugins::TrustInfo trust;
  trust.capabilities = plugin->manifest().capabilities;
  trust.fingerprint = "test-fingerprint";
  trust.abi_min = plugin->manifest().abi_min;
  trust.abi_max = plugin->manifest().abi_max;
  return plugins::VerifiedPlugin(std::move(plugin), std::move(trust));
}

}  // namespace travik::testing
