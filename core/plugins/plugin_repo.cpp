/*
 * Holds the SQL for the plugins and plugin_stops tables and runs it. Each operation prepares its
 * statement on the borrowed connection, passes on the error if that fails, binds its values by
 * number and then runs or reads. The queries for whole plugins share one column list and one row
 * mapper, so the position of a column is what ties them together. Stop reasons are kept by plugin
 * id in a table with statements of its own.
 */
#include "core/plugins/plugin_repo.h"

namespace travik::plugins {

namespace {

// The order matters: plugin_from_row reads these as columns 0 (id) to 18 (listing_version), and
// upsert_signed binds ?1 to ?19 in the same order. Adding or moving a column means changing both.
#define PLUGIN_COLUMNS                                                                                           \
  "id, name, version, author, description, enabled, settings, settings_schema, source, installed_at, "           \
  "wasm_path, content_sha256, signature_b64, signature_status, capabilities, abi_min, abi_max, config_version, " \
  "listing_version"

constexpr std::string_view kFindStopReason = "SELECT reason FROM plugin_stops WHERE plugin_id = ?1";
constexpr std::string_view kRecordStop = "INSERT OR REPLACE INTO plugin_stops (plugin_id, reason) VALUES (?1, ?2)";
constexpr std::string_view kClearStop = "DELETE FROM plugin_stops WHERE plugin_id = ?1";
constexpr std::string_view kFindById = "SELECT " PLUGIN_COLUMNS " FROM plugins WHERE id = ?1";
constexpr std::string_view kFindAll = "SELECT " PLUGIN_COLUMNS " FROM plugins";
// An enabled 'wasm' row with an empty path is left out, as it names no file to load. installed_at
// may be null, and SQLite sorts nulls first in ascending order.
constexpr std::string_view kFindEnabledWasm =
    "SELECT " PLUGIN_COLUMNS
    " FROM plugins WHERE enabled = 1 AND source = 'wasm' AND wasm_path <> '' ORDER BY installed_at ASC";
constexpr std::string_view kCreate =
    "INSERT INTO plugins (id, name, version, author, description, enabled, settings, settings_schema, source, "
    "installed_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)";
// installed_at and the artifact columns are not set here, so a change to those fields of a Plugin
// is not saved, and no error tells the caller.
constexpr std::string_view kUpdate =
    "UPDATE plugins SET name = ?1, version = ?2, author = ?3, description = ?4, enabled = ?5, settings = ?6, "
    "settings_schema = ?7, source = ?8 WHERE id = ?9";
// SQLite's REPLACE deletes the conflicting row and inserts a new one. Nothing of the old row is
// merged in, so a caller who wants to keep its settings or enabled flag must copy them into the
// Plugin first.
constexpr std::string_view kUpsertSigned =
    "INSERT OR REPLACE INTO plugins (" PLUGIN_COLUMNS
    ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19)";
constexpr std::string_view kDelete = "DELETE FROM plugins WHERE id = ?1";

#undef PLUGIN_COLUMNS

// Result columns count from 0 but bound parameters from 1: wasm_path is read from column 10 and
// bound as ?11 in upsert_signed.
Plugin plugin_from_row(store::Row& row) {
  Plugin plugin;
  plugin.id = row.text(0);
  plugin.name = row.text(1);
  plugin.version = row.text(2);
  plugin.author = row.text(3);
  plugin.description = row.text(4);
  plugin.enabled = row.int32(5);
  plugin.settings = row.text(6);
  plugin.settings_schema = row.text(7);
  plugin.source = row.text(8);
  // The one column read as optional, so a null date stays distinct from an empty text.
  plugin.installed_at = row.optional_text(9);
  plugin.wasm_path = row.text(10);
  plugin.content_sha256 = row.text(11);
  plugin.signature_b64 = row.text(12);
  plugin.signature_status = row.text(13);
  plugin.capabilities = row.text(14);
  plugin.abi_min = row.int32(15);
  plugin.abi_max = row.int32(16);
  plugin.config_version = row.int32(17);
  plugin.listing_version = row.text(18);
  return plugin;
}

}  // namespace

Result<std::optional<Plugin>> PluginRepo::find_by_id(std::string_view id) const {
  auto st = conn_.prepare(kFindById);
  if (!st) return fail(st.error());
  st->bind(1, id);
  return st->first<Plugin>(plugin_from_row);
}

Result<std::vector<Plugin>> PluginRepo::find_all() const {
  auto st = conn_.prepare(kFindAll);
  if (!st) return fail(st.error());
  return st->collect<Plugin>(plugin_from_row);
}

Result<std::vector<Plugin>> PluginRepo::find_enabled_wasm() const {
  auto st = conn_.prepare(kFindEnabledWasm);
  if (!st) return fail(st.error());
  return st->collect<Plugin>(plugin_from_row);
}

// Writes ten of the nineteen columns; values that `p` holds for the other nine do not reach the
// table.
Status PluginRepo::create(const Plugin& p) const {
  auto st = conn_.prepare(kCreate);
  if (!st) return fail(st.error());
  st->bind(1, p.id).bind(2, p.name).bind(3, p.version).bind(4, p.author).bind(5, p.description);
  st->bind(6, p.enabled).bind(7, p.settings).bind(8, p.settings_schema).bind(9, p.source).bind(10, p.installed_at);
  return st->run();
}

Status PluginRepo::update(const Plugin& p) const {
  auto st = conn_.prepare(kUpdate);
  if (!st) return fail(st.error());
  // The numbering differs from create: ?1 is the name here, and the id comes last as ?9 for the
  // WHERE clause.
  st->bind(1, p.name).bind(2, p.version).bind(3, p.author).bind(4, p.description).bind(5, p.enabled);
  st->bind(6, p.settings).bind(7, p.settings_schema).bind(8, p.source).bind(9, p.id);
  return st->run();
}

Status PluginRepo::upsert_signed(const Plugin& p) const {
  auto st = conn_.prepare(kUpsertSigned);
  if (!st) return fail(st.error());
  st->bind(1, p.id).bind(2, p.name).bind(3, p.version).bind(4, p.author).bind(5, p.description);
  st->bind(6, p.enabled).bind(7, p.settings).bind(8, p.settings_schema).bind(9, p.source).bind(10, p.installed_at);
  st->bind(11, p.wasm_path).bind(12, p.content_sha256).bind(13, p.signature_b64).bind(14, p.signature_status);
  st->bind(15, p.capabilities).bind(16, p.abi_min).bind(17, p.abi_max).bind(18, p.config_version);
  st->bind(19, p.listing_version);
  return st->run();
}

Status PluginRepo::remove(std::string_view id) const {
  auto st = conn_.prepare(kDelete);
  if (!st) return fail(st.error());
  st->bind(1, id);
  return st->run();
}

Result<std::optional<std::string>> PluginRepo::find_stop_reason(std::string_view id) const {
  auto st = conn_.prepare(kFindStopReason);
  if (!st) return fail(st.error());
  st->bind(1, id);
  return st->first<std::string>([](store::Row& row) { return row.text(0); });
}

Status PluginRepo::record_stop(std::string_view id, std::string_view reason) const {
  auto st = conn_.prepare(kRecordStop);
  if (!st) return fail(st.error());
  st->bind(1, id).bind(2, reason);
  return st->run();
}

Status PluginRepo::clear_stop(std::string_view id) const {
  auto st = conn_.prepare(kClearStop);
  if (!st) return fail(st.error());
  st->bind(1, id);
  return st->run();
}

}  // namespace travik::plugins
