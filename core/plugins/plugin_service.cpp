/*
 * Carries out the operations on installed plugins, over the database rows and the artifact files.
 * Changes to an existing plugin read its row, alter the copy and write it back through a
 * PluginRepo on the service's connection. Artifacts are named by content hash, so plugins with
 * equal content share one file. A signed install writes the file before the row and an uninstall
 * removes the row before the file, so a failure between the two steps leaves a spare file and not
 * a row without its file.
 */
#include "core/plugins/plugin_service.h"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/plugins/artifact_text.h"
#include "core/plugins/plugin_repo.h"
#include "core/store/types/bounded_json.h"
#include "core/store/types/uuid.h"

namespace travik::plugins {

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// A failed query keeps its own error, while a query that finds no row becomes not_found.
Result<Plugin> found(Result<std::optional<Plugin>> row, const std::string& id) {
  if (!row) return fail(row.error());
  if (!*row) return fail(TravikError::not_found("Plugin", id));
  return std::move(**row);
}

// Just digits and a to f pass, so an accepted hash brings no separator or dot into the file name
// that artifact_path builds. An uppercase digest is refused.
bool is_content_hash(const std::string& text) {
  if (text.size() != 64) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The schema applies when it is an object of "type" "object" with an object
// of "properties".
std::optional<Json> applicable_schema(const std::string& text) {
  // Returning nothing switches the check off: update_settings then stores any valid JSON, even a
  // non-object such as [1].
  if (text.empty()) return std::nullopt;
  Json schema = parse_bounded_json_or_discarded(text);
  if (!schema.is_object()) return std::nullopt;
  auto type = schema.find("type");
  if (type == schema.end() || !type->is_string() || type->get_ref<const std::string&>() != "object") {
    return std::nullopt;
  }
  auto properties = schema.find("properties");
  if (properties == schema.end() || !properties->is_object()) return std::nullopt;
  return schema;
}

// Names are checked, not the types of values. With "a" as the one declared property and also
// required, {"a":1} passes, {"b":1} is refused as undeclared and {} is refused because "a" is
// missing.
Status check_against_schema(const Json& settings, const Json& schema) {
  if (!settings.is_object()) {
    return fail(TravikError::invalid_input("settings must be a JSON object per the declared settings_schema"));
  }
  // The schema must have come through applicable_schema, since at() throws when "properties" is
  // absent.
  const Json& properties = schema.at("properties");
  // nlohmann's object iterates its members in ascending byte order.
  for (const auto& [name, value] : settings.items()) {
    if (!properties.contains(name)) {
      return fail(TravikError::invalid_input(
          fmt::format("settings key '{}' is not declared in the plugin's settings_schema", name)));
    }
  }
  auto required = schema.find("required");
  if (required == schema.end() || !required->is_array()) return {};
  for (const auto& name : *required) {
    if (name.is_string() && !settings.contains(name.get_ref<const std::string&>())) {
      return fail(TravikError::invalid_input(fmt::format(
          "settings is missing required key '{}' declared in settings_schema", name.get_ref<const std::string&>())));
    }
  }
  return {};
}

std::string system_text(int error) { return std::error_code(error, std::generic_category()).message(); }

// Writes `bytes` to a new temporary file beside `target`, flushes it and
// renames it over `target`, so a reader sees the old file or the new one.
Status write_atomically(const fs::path& target, const std::vector<uint8_t>& bytes) {
  auto failed = [](int error) {
    return fail(TravikError::database("could not write plugin artifact: " + system_text(error)));
  };
  fs::path temporary = target;
  // The file sits in the target's directory because rename does not work across file systems. The
  // random suffix keeps two writers of the same artifact apart, and O_EXCL refuses a name that
  // exists.
  temporary += ".tmp-" + new_uuid_v4();
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return failed(errno);
  size_t written = 0;
  while (written < bytes.size()) {
    // write may take fewer bytes than asked. If 6 of 10 bytes go out, the next round starts at
    // offset 6 and asks for 4.
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first, because close and unlink may overwrite errno.
      int error = errno;
      ::close(fd);
      ::unlink(temporary.c_str());
      return failed(error);
    }
    written += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    int error = errno;
    ::unlink(temporary.c_str());
    return failed(error);
  }
  // Done after the flush, so the final name is given only to a file whose bytes were written in
  // full. An existing target is replaced in one step.
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    int error = errno;
    ::unlink(temporary.c_str());
    return failed(error);
  }
  return {};
}

}  // namespace

fs::path artifact_path(const std::string& media_dir, const std::string& content_sha256) {
  return fs::path(media_dir) / "plugins" / (content_sha256 + ".wasm");
}

Result<Plugin> PluginService::get_plugin(const std::string& id) const {
  return found(PluginRepo(conn_).find_by_id(id), id);
}

Result<std::vector<Plugin>> PluginService::list_plugins() const { return PluginRepo(conn_).find_all(); }

Result<std::vector<Plugin>> PluginService::enabled_wasm_plugins() const {
  return PluginRepo(conn_).find_enabled_wasm();
}

Result<Plugin> PluginService::toggle_plugin(const std::string& id, bool enabled) const {
  auto plugin = get_plugin(id);
  if (!plugin) return fail(plugin.error());
  plugin->enabled = enabled ? 1 : 0;
  if (auto status = PluginRepo(conn_).update(*plugin); !status) return fail(status.error());
  // Switching a plugin on or off by hand ends an earlier stop, so its reason goes in both
  // directions.
  if (auto status = PluginRepo(conn_).clear_stop(id); !status) return fail(status.error());
  return plugin;
}

Status PluginService::stop_plugin(const std::string& id, const std::string& reason) const {
  // Joins the row change and the stop record: the early returns below skip the commit, so a plugin
  // is not left switched off without its reason.
  auto tx = store::Transaction::begin(conn_);
  if (!tx) return fail(tx.error());
  // Must run before record_stop, because toggle_plugin deletes the stop reason of this id.
  auto plugin = toggle_plugin(id, false);
  if (!plugin) return fail(plugin.error());
  if (auto status = PluginRepo(conn_).record_stop(id, reason); !status) return fail(status.error());
  return tx->commit();
}

Result<std::optional<std::string>> PluginService::stop_reason(const std::string& id) const {
  return PluginRepo(conn_).find_stop_reason(id);
}

Result<Plugin> PluginService::install_plugin(const std::string& id, const std::string& name, const std::string& version,
                                             const std::string& author, const std::string& description,
                                             const std::string& source, const std::string& settings_schema,
                                             const CivilDateTime& local_now) const {
  if (id.empty()) return fail(TravikError::invalid_input("Plugin id cannot be empty"));
  if (source != "wasm" && source != "built-in") {
    return fail(
        TravikError::invalid_input(fmt::format("Plugin source must be 'built-in' or 'wasm', got '{}'", source)));
  }
  Plugin plugin;
  plugin.id = id;
  plugin.name = name;
  plugin.version = version;
  plugin.author = author;
  plugin.description = description;
  plugin.source = source;
  plugin.settings_schema = settings_schema;
  plugin.settings = "{}";
  plugin.enabled = 1;
  plugin.installed_at = format_datetime(local_now);
  // create does not write this field or capabilities; they complete the Plugin returned to the
  // caller.
  plugin.signature_status = "unsigned";
  plugin.capabilities = "[]";
  if (auto status = PluginRepo(conn_).create(plugin); !status) return fail(status.error());
  return plugin;
}

Result<Plugin> PluginService::update_settings(const std::string& id, const std::string& settings) const {
  auto plugin = get_plugin(id);
  if (!plugin) return fail(plugin.error());
  auto parsed = parse_bounded_json(settings);
  if (!parsed) return fail(TravikError::invalid_input("Invalid settings JSON: " + parsed.error()));
  if (auto schema = applicable_schema(plugin->settings_schema)) {
    if (auto status = check_against_schema(*parsed, *schema); !status) return fail(status.error());
  }
  // The caller's text is stored as given, not written anew from the parsed value, so spacing and
  // member order stay.
  plugin->settings = settings;
  if (auto status = PluginRepo(conn_).update(*plugin); !status) return fail(status.error());
  return plugin;
}

Status PluginService::uninstall_plugin(const std::string& media_dir, const std::string& id) const {
  auto plugin = get_plugin(id);
  if (!plugin) return fail(plugin.error());
  PluginRepo repo(conn_);
  if (auto status = repo.remove(id); !status) return fail(status.error());
  // Other rows have no artifact file to delete, and a malformed hash must not become the path of a
  // file to remove.
  if (!is_wasm_artifact(*plugin) || !is_content_hash(plugin->content_sha256)) return {};

  auto remaining = repo.find_all();
  if (!remaining) return fail(remaining.error());
  // If plugins a and b have the same hash, uninstalling a keeps the file for b, and uninstalling b
  // later deletes it.
  bool shared = std::any_of(remaining->begin(), remaining->end(), [&](const Plugin& other) {
    return other.id != id && is_wasm_artifact(other) && other.content_sha256 == plugin->content_sha256;
  });
  if (!shared) {
    // The row is already gone, so a file that cannot be deleted does not fail the uninstall. A
    // later signed install with the same hash writes over it.
    std::error_code ignored;
    fs::remove(artifact_path(media_dir, plugin->content_sha256), ignored);
  }
  return {};
}

Result<Plugin> PluginService::persist_signed_install(const std::string& media_dir, const std::vector<uint8_t>& bytes,
                                                     const SignedInstall& install,
                                                     const CivilDateTime& local_now) const {
  // Checks the form of the hash only. It is not computed from `bytes`, so the caller must pass a
  // pair that belongs together.
  if (!is_content_hash(install.content_sha256)) {
    return fail(TravikError::invalid_input("plugin content hash must be 64 lowercase hexadecimal digits"));
  }
  fs::path directory = fs::path(media_dir) / "plugins";
  std::error_code error;
  fs::create_directories(directory, error);
  if (error) return fail(TravikError::database("could not create plugins dir: " + error.message()));
  fs::path path = artifact_path(media_dir, install.content_sha256);
  if (auto status = write_atomically(path, bytes); !status) return fail(status.error());

  Plugin plugin;
  plugin.id = install.id;
  plugin.name = install.name;
  plugin.version = install.version;
  plugin.author = install.author;
  plugin.description = install.description;
  plugin.settings_schema = install.settings_schema;
  plugin.content_sha256 = install.content_sha256;
  plugin.signature_b64 = install.signature_b64;
  plugin.capabilities = install.capabilities;
  plugin.listing_version = install.listing_version;
  plugin.abi_min = install.abi_min;
  plugin.abi_max = install.abi_max;
  plugin.config_version = install.config_version;
  // The upsert replaces the whole row, so installing over an existing id resets its settings to an
  // empty object and switches it on again.
  plugin.settings = "{}";
  plugin.source = "wasm";
  plugin.wasm_path = path.string();
  // Recorded on the caller's word: the signature is stored here but not examined, so verification
  // must come before this call.
  plugin.signature_status = "verified";
  plugin.enabled = 1;
  plugin.installed_at = format_datetime(local_now);
  if (auto status = PluginRepo(conn_).upsert_signed(plugin); !status) return fail(status.error());
  return plugin;
}

}  // namespace travik::plugins
