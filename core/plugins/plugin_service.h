// The store side of plugin management: lookups, enabling, installs from
// manifest fields, settings checked against a plugin's settings schema,
// uninstalls with their artifact file, the rows to load at start-up, and
// verified artifacts persisted as a file plus a row.
//
// Artifact files live in <media directory>/plugins, one per distinct
// content, named "<content_sha256>.wasm". They are written to a temporary
// file and renamed into place, and removed only at the path recomputed from
// a row's content hash, so a row can never point the service at a file
// outside that directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/store/sqlite.h"
#include "core/store/types/calendar.h"
#include "core/store/types/plugin.h"

namespace travik::plugins {

struct SignedInstall {
  std::string id;
  std::string name;
  std::string version;
  std::string author;
  std::string description;
  std::string settings_schema;
  std::string content_sha256;
  std::string signature_b64;
  std::string capabilities;
  std::string listing_version;
  int32_t abi_min = 0;
  int32_t abi_max = 0;
  int32_t config_version = 0;
};

// <media_dir>/plugins/<content_sha256>.wasm
std::filesystem::path artifact_path(const std::string& media_dir, const std::string& content_sha256);

class PluginService {
 public:
  explicit PluginService(store::Connection conn) : conn_(conn) {}

  Result<Plugin> get_plugin(const std::string& id) const;
  Result<std::vector<Plugin>> list_plugins() const;
  // Switching a plugin on or off forgets why a limit stopped it.
  Result<Plugin> toggle_plugin(const std::string& id, bool enabled) const;
  // A limit stopped the plugin: switched off, with the reason kept.
  Status stop_plugin(const std::string& id, const std::string& reason) const;
  Result<std::optional<std::string>> stop_reason(const std::string& id) const;
  // `local_now` is the installer's local wall-clock time, stored as the
  // install time ("%Y-%m-%dT%H:%M:%S"), as in persist_signed_install.
  Result<Plugin> install_plugin(const std::string& id, const std::string& name, const std::string& version,
                                const std::string& author, const std::string& description, const std::string& source,
                                const std::string& settings_schema, const CivilDateTime& local_now) const;
  Result<Plugin> update_settings(const std::string& id, const std::string& settings) const;
  // Deletes the row; the artifact file goes with the last row that uses it.
  Status uninstall_plugin(const std::string& media_dir, const std::string& id) const;
  Result<std::vector<Plugin>> enabled_wasm_plugins() const;
  // `install.content_sha256` must be the verified digest of `bytes`.
  Result<Plugin> persist_signed_install(const std::string& media_dir, const std::vector<uint8_t>& bytes,
                                        const SignedInstall& install, const CivilDateTime& local_now) const;

 private:
  store::Connection conn_;
};

}  // namespace travik::plugins
