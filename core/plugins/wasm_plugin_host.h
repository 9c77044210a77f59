// Runs one plugin's WebAssembly module in the sandboxed interpreter. Every
// hook call gets a fresh store and instance with its own fuel budget and
// memory cap; the module exchanges one input text and one output text with
// the host through three functions imported from "env". Nothing survives a
// call, so calls from several threads are independent.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/plugins/travik_plugin.h"
#include "core/plugins/wasm/module.h"

namespace travik::plugins {

class WasmPluginHost : public TravikPlugin {
 public:
  // `module` must come from verified artifact bytes.
  WasmPluginHost(PluginManifest manifest, std::shared_ptr<const wasm::Module> module)
      : manifest_(std::move(manifest)), module_(std::move(module)) {}

  const PluginManifest& manifest() const override { return manifest_; }
  Result<std::string> on_before_review(const std::string& payload) override;
  Status on_after_review(const std::string& payload) override;
  Result<std::optional<std::string>> on_review_override(const std::string& payload, const std::string& second) override;
  Result<std::optional<std::string>> on_import_format(const std::string& format,
                                                      const std::vector<uint8_t>& bytes) override;
  Status on_cards_imported(const std::string& payload) override;
  std::optional<std::string> limit_reached(const TravikError& error) const override;

  // One hook call: instantiate, run the export named `hook`, take the
  // output. None when the module has no such export or left no output.
  Result<std::optional<std::string>> call_hook(std::string_view hook, std::string input) const;

 private:
  PluginManifest manifest_;
  std::shared_ptr<const wasm::Module> module_;
};

}  // namespace travik::plugins
