// The plugin operations of the core the plugin manager uses, behind a
// narrow interface (a fake in tests). Errors are the core's own texts.
#pragma once

#include <QString>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/frame/app_services.h"
#include "core/facade/plugin_types.h"

namespace travik::features::plugins {

template <class T>
using PluginResult = std::expected<T, QString>;

class PluginCore {
 public:
  virtual ~PluginCore() = default;
  virtual PluginResult<std::vector<facade::FfiPlugin>> list() = 0;
  virtual PluginResult<facade::FfiPlugin> install(const std::vector<uint8_t>& wasm,
                                                  const std::vector<uint8_t>& signature, const std::string& sha256,
                                                  const std::string& plugin_id, const std::string& version) = 0;
  virtual PluginResult<void> toggle(const std::string& id, bool enabled) = 0;
  virtual PluginResult<void> update_settings(const std::string& id, const std::string& settings_json) = 0;
  virtual PluginResult<void> uninstall(const std::string& id) = 0;
};

using PluginCoreSource = std::function<std::shared_ptr<PluginCore>()>;

PluginCoreSource facade_plugin_core(app::CoreSource core);

}  // namespace travik::features::plugins
