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

// Each hook override records its call first and then runs the matching public function, so a call
// shows up in the log even when the function returns an error. Tests replace the functions to
// script results; a replacement must be callable, because an empty std::function throws when it is
// run.
class ScriptedPlugin : public plugins::TravikPlugin {
 public:
  struct Call {
    std::string hook;
    std::string payload;
    std::string second;
  };

  // Pass the same log to several plugins to see the order of calls across them. With none given,
  // the plugin makes its own, so log_ can be used without a null check.
  explicit ScriptedPlugin(plugins::PluginManifest manifest, std::shared_ptr<std::vector<Call>> log = nullptr)
      : manifest_(std::move(manifest)), log_(log ? std::move(log) : std::make_shared<std::vector<Call>>()) {}

  // The default hands the payload back unchanged.
  std::function<Result<std::string>(const std::string&)> before_review = [](const std::string& p) {
    return Result<std::string>(p);
  };
  // The default returns an empty optional inside a successful result, which is a different outcome
  // from an error.
  std::function<Result<std::optional<std::string>>(const std::string&, const std::string&)> review_override =
      [](const std::string&, const std::string&) { return Result<std::optional<std::string>>(std::nullopt); };
  std::function<Result<std::optional<std::string>>(const std::string&, const std::vector<uint8_t>&)> import_format =
      [](const std::string&, const std::vector<uint8_t>&) { return Result<std::optional<std::string>>(std::nullopt); };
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
    // Only the format is recorded; a test that cares about the bytes has to look at them in
    // import_format.
    record("on_import_format", format);
    return import_format(format, bytes);
  }
  Status on_cards_imported(const std::string& payload) override {
    record("on_cards_imported", payload);
    return cards_imported(payload);
  }

  // Sharing ownership lets a test keep the log after the plugin has been moved into a registry,
  // and read it even once the plugin is gone.
  const std::shared_ptr<std::vector<Call>>& log() const { return log_; }

 private:
  void record(const char* hook, const std::string& payload, const std::string& second = {}) {
    // The id prefix tells plugins with a shared log apart: id "a" gives "a:on_before_review".
    log_->push_back({std::string(manifest_.id) + ":" + hook, payload, second});
  }

  plugins::PluginManifest manifest_;
  std::shared_ptr<std::vector<Call>> log_;
};

// A manifest listing the hooks and granting what they need to be called
// (ReadCards, WriteCards, WriteScheduling, ImportFormat as the hooks ask).
inline plugins::PluginManifest manifest_listening(const std::string& id, std::vector<plugins::HookType> hooks) {
  using Kind = plugins::CapabilityV1::Kind;
  plugins::PluginManifest manifest;
  manifest.id = id;
  manifest.name = id;
  manifest.version = "1.0.0";
  manifest.abi_min = 1;
  manifest.abi_max = 1;
  // Adds a capability only once. OnBeforeReview followed by OnAfterReview asks for ReadCards
  // twice, yet the manifest ends up with just ReadCards and WriteCards.
  auto grant = [&](Kind kind) {
    for (const auto& capability : manifest.capabilities) {
      if (capability.kind == kind) return;
    }
    manifest.capabilities.push_back(plugins::CapabilityV1::simple(kind));
  };
  for (plugins::HookType hook : hooks) {
    // There is no default case, so a hook type without one here would be listed in the manifest
    // but granted nothing.
    switch (hook) {
      case plugins::HookType::OnBeforeReview:
        grant(Kind::ReadCards);
        grant(Kind::WriteCards);
        break;
      case plugins::HookType::OnAfterReview:
      case plugins::HookType::OnCardsImported: grant(Kind::ReadCards); break;
      case plugins::HookType::OnReviewOverride:
        grant(Kind::ReadCards);
        grant(Kind::WriteScheduling);
        break;
      case plugins::HookType::OnImportFormat: grant(Kind::ImportFormat); break;
    }
  }
  // Moved only after the loop, which still reads the list.
  manifest.hooks = std::move(hooks);
  return manifest;
}

// Registry and facade tests register in-process plugins without an
// artifact; production code gets a VerifiedPlugin only from artifact trust.
struct VerifiedPluginMaker {
  // Takes ownership of the plugin. Pass a fingerprint when a test needs to tell artifacts apart,
  // since the default is the same for every plugin.
  static plugins::VerifiedPlugin make(std::unique_ptr<plugins::TravikPlugin> plugin,
                                      std::string fingerprint = "test-fingerprint") {
    return plugins::VerifiedPlugin(std::move(plugin), std::move(fingerprint));
  }
};

// Take any raw pointer or the log from the plugin before this call, because ownership moves into
// the result.
inline plugins::VerifiedPlugin verified(std::unique_ptr<ScriptedPlugin> plugin) {
  return VerifiedPluginMaker::make(std::move(plugin));
}

}  // namespace travik::testing
