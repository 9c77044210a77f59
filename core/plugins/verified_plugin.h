// A plugin that passed artifact verification, ready to be registered.
#pragma once

#include <memory>

#include "core/plugins/plugin_status.h"
#include "core/plugins/travik_plugin.h"

namespace travik::plugins {

class VerifiedPlugin {
 public:
  VerifiedPlugin(std::unique_ptr<TravikPlugin> plugin, TrustInfo trust)
      : plugin_(std::move(plugin)), trust_(std::move(trust)) {}

  const TravikPlugin& plugin() const { return *plugin_; }
  const TrustInfo& trust_info() const { return trust_; }
  std::unique_ptr<TravikPlugin> release_plugin() && { return std::move(plugin_); }

 private:
  std::unique_ptr<TravikPlugin> plugin_;
  TrustInfo trust_;
};

}  // namespace travik::plugins
