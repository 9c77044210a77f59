// The plugins table: one statement per operation over the borrowed
// connection, rows mapped by position from the nineteen plugin columns.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/sqlite.h"
#include "core/store/types/plugin.h"

namespace travik::plugins {

class PluginRepo {
 public:
  explicit PluginRepo(store::Connection conn) : conn_(conn) {}

  Result<std::optional<Plugin>> find_by_id(std::string_view id) const;
  // In the order the table yields its rows.
  Result<std::vector<Plugin>> find_all() const;
  // Enabled rows with a WebAssembly artifact, oldest installed_at first.
  Result<std::vector<Plugin>> find_enabled_wasm() const;
  // A plain insert of the manifest columns; the artifact columns take their
  // defaults and an id already present fails.
  Status create(const Plugin& plugin) const;
  // Name, version, author, description, enabled, settings, schema and
  // source; an id with no row changes nothing.
  Status update(const Plugin& plugin) const;
  // Replaces the whole row of the id.
  Status upsert_signed(const Plugin& plugin) const;
  Status remove(std::string_view id) const;
  // Why a limit stopped the plugin, while it stays switched off.
  Result<std::optional<std::string>> find_stop_reason(std::string_view id) const;
  Status record_stop(std::string_view id, std::string_view reason) const;
  Status clear_stop(std::string_view id) const;

 private:
  store::Connection conn_;
};

}  // namespace travik::plugins
