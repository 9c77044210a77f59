// A plugin that passed artifact verification, ready to be registered. Only
// artifact trust makes one (tests of the registry use an in-process maker),
// so nothing unverified can reach the hook registry.
#pragma once

#include <memory>
#include <string>

#include "core/plugins/plugin_status.h"
#include "core/plugins/travik_plugin.h"

namespace travik::testing {
struct VerifiedPluginMaker;
}

namespace travik::plugins {

namespace detail {
struct TrustedPluginMaker;
}

class VerifiedPlugin {
 public:
  VerifiedPlugin(VerifiedPlugin&&) noexcept = default;
  VerifiedPlugin& operator=(VerifiedPlugin&&) noexcept = default;

  const TravikPlugin& plugin() const { return *plugin_; }
  const std::string& fingerprint() const { return fingerprint_; }
  // Granted capabilities and ABI range from the manifest, the fingerprint,
  // verified, Loaded.
  TrustInfo trust_info() const {
    const PluginManifest& manifest = plugin_->manifest();
    TrustInfo trust;
    trust.capabilities = manifest.capabilities;
    trust.fingerprint = fingerprint_;
    trust.signature_verified = true;
    trust.runtime = RuntimeStatus::loaded();
    trust.abi_min = manifest.abi_min;
    trust.abi_max = manifest.abi_max;
    return trust;
  }
  std::unique_ptr<TravikPlugin> release_plugin() && { return std::move(plugin_); }

 private:
  friend struct detail::TrustedPluginMaker;
  friend struct travik::testing::VerifiedPluginMaker;

  VerifiedPlugin(std::unique_ptr<TravikPlugin> plugin, std::string fingerprint)
      : plugin_(std::move(plugin)), fingerprint_(std::move(fingerprint)) {}

  std::unique_ptr<TravikPlugin> plugin_;
  std::string fingerprint_;
};

}  // namespace travik::plugins
