// Installed plugins: the plugins table (through the plugin service) and the
// hook registry, kept in step. The database mutex is always released before
// the registry lock is taken; no operation holds both.
#include <fmt/format.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/facade/plugin_artifact.h"
#include "core/facade/registry_step.h"
#include "core/facade/travik_database.h"
#include "core/packages/utf8_text.h"
#include "core/plugins/artifact_manifest.h"
#include "core/plugins/artifact_text.h"
#include "core/plugins/capability.h"
#include "core/plugins/plugin_service.h"
#include "core/plugins/revocation_fetch.h"
#include "core/plugins/trust.h"

namespace travik::facade {

namespace {

using plugins::PluginService;

// Shown for an enabled row of which the registry has no status at all. A plugin whose load was
// tried and failed carries the registry's own reason instead.
constexpr const char* kNotLoaded = "plugin is enabled but not loaded into the registry";
// Recorded by load_one_plugin when the signature text of the row cannot be decoded.
constexpr const char* kCorruptSignature = "stored signature is missing or corrupt \xE2\x80\x94 reinstall to restore";

// The switch has no default case, so a compiler that warns about unhandled enumerators points here
// when a kind is added on the plugin side.
FfiRuntimeStatus to_ffi(const plugins::RuntimeStatus& status) {
  using Kind = plugins::RuntimeStatus::Kind;
  FfiRuntimeStatus ffi;
  switch (status.kind) {
    case Kind::Loaded: ffi.kind = FfiRuntimeStatus::Kind::Loaded; break;
    case Kind::Disabled: ffi.kind = FfiRuntimeStatus::Kind::Disabled; break;
    case Kind::BuiltIn: ffi.kind = FfiRuntimeStatus::Kind::BuiltIn; break;
    case Kind::LoadFailed: ffi.kind = FfiRuntimeStatus::Kind::LoadFailed; break;
    case Kind::RevocationBlocked: ffi.kind = FfiRuntimeStatus::Kind::RevocationBlocked; break;
    case Kind::AbiIncompatible: ffi.kind = FfiRuntimeStatus::Kind::AbiIncompatible; break;
    case Kind::HookFailed: ffi.kind = FfiRuntimeStatus::Kind::HookFailed; break;
    case Kind::Stopped: ffi.kind = FfiRuntimeStatus::Kind::Stopped; break;
  }
  ffi.reason = status.reason;
  ffi.required_min = status.required_min;
  ffi.required_max = status.required_max;
  return ffi;
}

// The kind is carried over by its number, so both enumerations have to be changed together. A kind
// inserted in only one of them would shift the later ones without a compile error.
FfiCapability to_ffi(const plugins::CapabilityV1& capability) {
  // The two enumerations list the kinds in the same order.
  return FfiCapability{static_cast<FfiCapability::Kind>(capability.kind), capability.hosts, capability.kb};
}

constexpr const char* kStoredSignatureFailed = "stored signature did not verify";

// `stored_key`: the fingerprint of the key the stored signature verifies
// under today, for a row the registry does not hold.
FfiSignatureStatus stored_signature_status(const Plugin& row, const std::optional<std::string>& stored_key) {
  // The row's word alone is not enough: "verified" is shown only together with a key that the
  // stored signature verifies under now. If the file has changed or the key is no longer trusted,
  // the same row shows as Rejected.
  if (row.signature_status == "verified") {
    if (stored_key) return {FfiSignatureStatus::Kind::Verified, *stored_key, {}};
    return {FfiSignatureStatus::Kind::Rejected, {}, kStoredSignatureFailed};
  }
  if (row.signature_status == "rejected") {
    return {FfiSignatureStatus::Kind::Rejected, {}, kStoredSignatureFailed};
  }
  // Any other text in the column, an empty one included, counts as unsigned.
  return {FfiSignatureStatus::Kind::Unsigned, {}, {}};
}

// What is known of a plugin besides its row. With all four fields empty, build_record works from
// the row alone, as it does when the registry could not be read.
struct RegistryView {
  std::optional<plugins::RuntimeStatus> runtime;
  std::optional<plugins::TrustInfo> trust;
  std::optional<std::string> stop_reason;  // stored: a limit stopped it in an earlier run
  std::optional<std::string> stored_key;   // see stored_signature_status
};

// Takes no lock and reads no file: plugin_record gathers everything first, and this function only
// decides which source wins.
FfiPlugin build_record(const Plugin& row, const RegistryView& view) {
  FfiPlugin plugin;
  plugin.id = row.id;
  plugin.name = row.name;
  plugin.version = row.version;
  plugin.author = row.author;
  plugin.description = row.description;
  plugin.enabled = row.enabled != 0;
  plugin.settings = row.settings;
  plugin.settings_schema = row.settings_schema;
  plugin.source = row.source;
  plugin.installed_at = row.installed_at.value_or("");
  // A negative number in the row becomes 0, since a bare cast would turn -1 into 4294967295.
  plugin.abi_min = row.abi_min < 0 ? 0 : static_cast<uint32_t>(row.abi_min);
  plugin.abi_max = row.abi_max < 0 ? 0 : static_cast<uint32_t>(row.abi_max);

  // The registry's own check of the loaded plugin comes before what the row says, but only when it
  // has both a fingerprint and a passed verification. Otherwise the stored signature decides.
  if (view.trust && view.trust->fingerprint && view.trust->signature_verified) {
    plugin.signature_status = {FfiSignatureStatus::Kind::Verified, *view.trust->fingerprint, {}};
  } else {
    plugin.signature_status = stored_signature_status(row, view.stored_key);
  }
  // The order matters. A status from the registry wins over the row. Without one, a disabled row
  // with a stored reason is Stopped, an enabled row is LoadFailed, and a disabled row without a
  // reason is Disabled.
  if (view.runtime) {
    plugin.runtime_status = to_ffi(*view.runtime);
  } else if (row.enabled == 0 && view.stop_reason) {
    plugin.runtime_status = {FfiRuntimeStatus::Kind::Stopped, *view.stop_reason, 0, 0};
  } else if (row.enabled != 0) {
    plugin.runtime_status = {FfiRuntimeStatus::Kind::LoadFailed, kNotLoaded, 0, 0};
  } else {
    plugin.runtime_status = {FfiRuntimeStatus::Kind::Disabled, {}, 0, 0};
  }
  // A capability list that cannot be read leaves the record's list empty and does not fail the
  // record, so the plugin can still be listed.
  if (auto capabilities = plugins::read_capability_list(row.capabilities)) {
    for (const auto& capability : *capabilities) plugin.capabilities.push_back(to_ffi(capability));
  }
  return plugin;
}

std::expected<std::vector<uint8_t>, std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The reason is taken from errno at once, before another call can overwrite it. load_one_plugin
  // puts this text into its load failure.
  if (!in) return std::unexpected(std::error_code(errno, std::generic_category()).message());
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::unexpected(std::string("read error"));
  return bytes;
}

// The fingerprint of the trusted key the row's stored signature verifies
// under, checked over the plugin file as stored; none when the file is
// missing, changed or verifies under no trusted key.
std::optional<std::string> stored_key_fingerprint(const Plugin& row, const plugins::TrustedKeys& keys) {
  // Decoded before the file is read, so a row without a usable signature costs no disk access.
  auto signature = plugins::sig_from_b64(row.signature_b64);
  if (!signature) return std::nullopt;
  auto bytes = read_file(row.wasm_path);
  if (!bytes) return std::nullopt;
  // The bytes are checked against the hash in the row as well as the signature, using the keys
  // handed in by the caller.
  auto key = plugins::signing_key(*bytes, *signature, row.content_sha256, keys);
  if (!key) return std::nullopt;
  return std::move(*key);
}

// Gathers the row to be stored for a signed install. Name, author, capabilities and ABI range come
// from the manifest inside the artifact, while hash, listing version and settings schema are the
// caller's arguments.
plugins::SignedInstall install_record(const plugins::PluginManifest& manifest, const std::vector<uint8_t>& signature,
                                      const std::string& content_sha256, const std::string& listing_version,
                                      const std::string& settings_schema) {
  plugins::SignedInstall install;
  install.id = manifest.id;
  install.name = manifest.name;
  install.version = manifest.version;
  install.author = manifest.author;
  install.description = manifest.description;
  install.settings_schema = settings_schema;
  install.content_sha256 = content_sha256;
  // Kept as text so that load_one_plugin and stored_key_fingerprint can decode it and check the
  // file again later.
  install.signature_b64 = plugins::sig_to_b64(signature);
  install.capabilities = plugins::write_capability_list(manifest.capabilities);
  install.listing_version = listing_version;
  install.abi_min = static_cast<int32_t>(manifest.abi_min);
  install.abi_max = static_cast<int32_t>(manifest.abi_max);
  install.config_version = static_cast<int32_t>(manifest.config_version);
  return install;
}

// A registry step after the row has changed, for plugin `id`.
template <class Outcome>
void report_plugin_registry_step(const Outcome& outcome, const char* step, const std::string& id) {
  // For steps whose failure is reported but not returned, because the stored row has already
  // changed and stays as it is. The id is quoted because it ends up inside a message.
  report_registry_step(outcome, "plugin " + packages::debug_quoted(id) + ": " + step);
}

}  // namespace

// Builds the record from the row, the registry, the store and the plugin file. It takes the
// registry lock, the database mutex and the trust lock one after the other, so it must be called
// with none of them held.
FfiPlugin TravikDatabase::plugin_record(const Plugin& row) {
  auto view = read_registry([&](const plugins::HookRegistry& registry) {
    // Status and trust are read under one lock, so they describe the same moment.
    return RegistryView{registry.runtime_status(row.id), registry.trust_info(row.id), std::nullopt};
  });
  // If the registry cannot be read, the view is empty and the record is still built.
  RegistryView seen = view.value_or(RegistryView{});
  // The store is asked only in the one case where build_record would use the reason. If the query
  // fails or finds none, the plugin shows as Disabled.
  if (!seen.runtime && row.enabled == 0) {
    auto reason = with_store([&](store::Connection conn) { return PluginService(conn).stop_reason(row.id); });
    if (reason && *reason) seen.stop_reason = **reason;
  }
  // The opposite of the test in build_record: the file is read and its signature checked only when
  // the registry cannot vouch for a row marked verified. For a disabled signed plugin that is one
  // file read per record.
  if (!(seen.trust && seen.trust->fingerprint && seen.trust->signature_verified) &&
      row.signature_status == "verified") {
    seen.stored_key = stored_key_fingerprint(row, plugin_trust_state().keys);
  }
  return build_record(row, seen);
}

// Moves the stops noted by the registry into the store, where they outlive this run and
// plugin_record finds their reasons. Callers get no error, since the operation they are finishing
// does not depend on it.
void TravikDatabase::keep_plugin_stops() {
  // The list is handed out of the registry lock before the store is entered.
  auto stops = read_registry([](const plugins::HookRegistry& registry) { return registry.take_new_stops(); });
  // The usual case: nothing was stopped, so the database mutex is not taken at all.
  if (!stops || stops->empty()) return;
  auto kept = with_store([&](store::Connection conn) {
    for (const auto& [id, reason] : *stops) {
      auto stopped = PluginService(conn).stop_plugin(id, reason);
      // A stop that cannot be written is reported and the loop goes on, so one bad entry does not
      // lose the others.
      if (!stopped) {
        std::fprintf(stderr, "plugin %s: stop not kept: %s\n", packages::debug_quoted(id).c_str(),
                     stopped.error().display().c_str());
      }
    }
  });
  // Reached when the store call itself failed, for example on a poisoned lock.
  if (!kept) std::fprintf(stderr, "plugin stops not kept: %s\n", kept.error().display().c_str());
}

// Hands out a copy, so that slow work such as reading and verifying files runs without the trust
// lock, and keys and revocation list come from the same moment.
TravikDatabase::PluginTrustState TravikDatabase::plugin_trust_state() {
  auto state = plugin_trust_->with([](const PluginTrustState& trust) { return trust; });
  return state.value_or(PluginTrustState{});
}

FfiResult<void> TravikDatabase::plugin_set_trusted_keys(const std::vector<std::string>& keys_b64) {
  // Decoded before the lock is taken, so a list with a bad key is refused and the keys in force
  // stay.
  auto keys = plugins::TrustedKeys::from_base64(keys_b64);
  if (!keys) return ffi_fail(FfiError::from(keys.error()));
  // Replaces the whole set and does not add to it. Plugins already in the registry are not checked
  // again here; the new keys count from the next verification on.
  return plugin_trust_->with([&](PluginTrustState& trust) { trust.keys = std::move(*keys); });
}

FfiResult<std::vector<FfiPlugin>> TravikDatabase::plugin_list() {
  auto rows = with_store([](store::Connection conn) { return lift(PluginService(conn).list_plugins()); });
  if (!rows) return ffi_fail(rows.error());
  std::vector<FfiPlugin> plugins;
  // Done after the store call has returned, because plugin_record may enter the store itself. Each
  // record is a snapshot of its own, so the registry may change between two of them.
  for (const auto& row : *rows) plugins.push_back(plugin_record(row));
  return plugins;
}

FfiResult<FfiPlugin> TravikDatabase::plugin_get(const std::string& id) {
  auto row = with_store([&](store::Connection conn) { return lift(PluginService(conn).get_plugin(id)); });
  if (!row) return ffi_fail(row.error());
  return plugin_record(*row);
}

// Writes a row from the given texts only. No artifact is verified and nothing is put into the
// registry, unlike in plugin_install_from_bytes.
FfiResult<FfiPlugin> TravikDatabase::plugin_install(const std::string& id, const std::string& name,
                                                    const std::string& version, const std::string& author,
                                                    const std::string& description, const std::string& source,
                                                    const std::string& settings_schema) {
  auto row = with_store([&](store::Connection conn) {
    return lift(PluginService(conn).install_plugin(id, name, version, author, description, source, settings_schema,
                                                   clock().local_now()));
  });
  if (!row) return ffi_fail(row.error());
  return plugin_record(*row);
}

FfiResult<std::string> plugin_declared_settings_schema(const std::vector<uint8_t>& wasm) {
  auto schema = plugins::read_artifact_settings_schema(wasm);
  if (!schema) return ffi_fail(FfiError::from(schema.error()));
  return std::move(*schema);
}

// Verifies, checks for revocation, stores, and then registers, in this order. A refusal in the
// first two steps leaves neither a row nor a file behind.
FfiResult<FfiPlugin> TravikDatabase::plugin_install_from_bytes(
    const std::vector<uint8_t>& wasm, const std::vector<uint8_t>& signature, const std::string& content_sha256,
    const std::string& listing_plugin_id, const std::string& listing_version, const std::string& settings_schema) {
  plugins::ListingPin pin{listing_plugin_id, listing_version, content_sha256};
  // One copy serves both checks, so a change of keys or list in between cannot make them judge by
  // different states.
  const PluginTrustState trust = plugin_trust_state();
  auto verified = plugins::verify_and_load(wasm, signature, pin, trust.keys);
  if (!verified) return ffi_fail(FfiError::invalid_input("plugin failed verification: " + verified.error().message));
  // A revoked plugin is refused before anything is stored.
  if (trust.revocations) {
    // The id is the one in the verified manifest, not the one the caller passed in.
    if (auto reason = trust.revocations->block_reason(verified->plugin().manifest().id, content_sha256)) {
      return ffi_fail(FfiError::invalid_input(*reason));
    }
  }

  // Has to be built before verified is moved into the registry below, as it reads the manifest
  // from it.
  plugins::SignedInstall install =
      install_record(verified->plugin().manifest(), signature, content_sha256, listing_version, settings_schema);
  auto row = with_store([&](store::Connection conn) {
    return lift(PluginService(conn).persist_signed_install(media_dir(), wasm, install, clock().local_now()));
  });
  if (!row) return ffi_fail(row.error());

  // The plugin starts with the settings of the stored row. A failure here is returned to the
  // caller, unlike in plugin_toggle, although the row has been stored by then.
  auto registered = write_registry(
      [&](plugins::HookRegistry& registry) { registry.register_verified(std::move(*verified), row->settings); });
  if (!registered) return ffi_fail(registered.error());
  return plugin_record(*row);
}

FfiResult<FfiPlugin> TravikDatabase::plugin_toggle(const std::string& id, bool enabled) {
  auto row = with_store([&](store::Connection conn) { return lift(PluginService(conn).toggle_plugin(id, enabled)); });
  if (!row) return ffi_fail(row.error());
  // Enabling runs the full load, so every enabled plugin is read and verified again, not just this
  // one. Passing no cached list keeps the revocation list in force.
  if (enabled) {
    report_plugin_registry_step(plugin_load_enabled_into_registry(std::nullopt), "reload", id);
  } else {
    report_plugin_registry_step(write_registry([&](plugins::HookRegistry& registry) { registry.mark_disabled(id); }),
                                "disable in the registry", id);
  }
  // Read after the registry step, so its outcome shows in the record: a plugin that was enabled
  // but could not be loaded comes back as LoadFailed even though the call succeeds.
  return plugin_record(*row);
}

FfiResult<FfiPlugin> TravikDatabase::plugin_update_settings(const std::string& id, const std::string& settings_json) {
  auto row =
      with_store([&](store::Connection conn) { return lift(PluginService(conn).update_settings(id, settings_json)); });
  if (!row) return ffi_fail(row.error());
  // Only after the store has accepted the change, so the running plugin does not work with
  // settings that were never saved.
  report_plugin_registry_step(
      write_registry([&](plugins::HookRegistry& registry) { registry.update_settings(id, settings_json); }),
      "settings update in the registry", id);
  return plugin_record(*row);
}

FfiResult<void> TravikDatabase::plugin_uninstall(const std::string& id) {
  auto removed =
      with_store([&](store::Connection conn) { return lift(PluginService(conn).uninstall_plugin(media_dir(), id)); });
  if (!removed) return ffi_fail(removed.error());
  // The row is already gone, so a registry failure is reported and the uninstall still succeeds.
  report_plugin_registry_step(write_registry([&](plugins::HookRegistry& registry) { registry.unregister(id); }),
                              "removal from the registry", id);
  return {};
}

// Runs under the registry lock for one enabled row. It ends in one of three ways: a recorded
// revocation block, a recorded load failure, or a registered plugin. Only the last raises the
// count.
void TravikDatabase::load_one_plugin(plugins::HookRegistry& registry, const Plugin& row, const PluginTrustState& trust,
                                     uint32_t& registered) {
  // Comes first, so the file of a revoked plugin is not even read.
  if (trust.revocations) {
    if (auto reason = trust.revocations->block_reason(row.id, row.content_sha256)) {
      registry.record_revocation_block(row.id, *reason);
      return;
    }
  }
  auto signature = plugins::sig_from_b64(row.signature_b64);
  if (!signature) {
    registry.record_load_failure(row.id, kCorruptSignature);
    return;
  }
  auto bytes = read_file(row.wasm_path);
  if (!bytes) {
    registry.record_load_failure(
        row.id, fmt::format("plugin file unreadable on disk ({}); reinstall to restore", bytes.error()));
    return;
  }
  // The signature is checked again at each load because the file may have changed on disk since
  // the install. The pin is rebuilt from the id, version and hash kept in the row.
  plugins::ListingPin pin{row.id, row.listing_version, row.content_sha256};
  auto verified = plugins::verify_and_load(*bytes, *signature, pin, trust.keys);
  if (!verified) {
    registry.record_load_failure(row.id, "re-verification failed at launch: " + verified.error().message);
    return;
  }
  registry.register_verified(std::move(*verified), row.settings);
  ++registered;
}

// Loads every enabled plugin and returns how many were registered, which can be fewer than the
// rows. Of three rows, one revoked and one with its file missing, the result is 1 and the other
// two have their reasons in the registry.
FfiResult<uint32_t> TravikDatabase::plugin_load_enabled_into_registry(
    const std::optional<std::string>& cached_revocation_json) {
  auto rows = with_store([](store::Connection conn) { return lift(PluginService(conn).enabled_wasm_plugins()); });
  if (!rows) return ffi_fail(rows.error());

  // A cached list that verifies replaces an older one in force; without one
  // (or when it does not verify or is not newer) the list in force stays.
  if (cached_revocation_json) {
    // Verified and adopted under one lock, so the keys cannot change between the check and the
    // switch to the new list.
    auto applied = plugin_trust_->with([&](PluginTrustState& trust) {
      auto list = plugins::verify_revocation_list(*cached_revocation_json, trust.keys);
      if (list) adopt_revocation_list(trust, std::move(*list));
    });
    // This is a failure of the lock, not of the list. It ends the load before any plugin is
    // touched.
    if (!applied) return ffi_fail(applied.error());
  }
  // Copied after the cached list was taken in, so that list already applies to the plugins loaded
  // below.
  PluginTrustState trust = plugin_trust_state();

  uint32_t registered = 0;
  // The registry lock is taken anew for each plugin, so other users of the registry can get in
  // between two loads.
  for (const Plugin& row : *rows) {
    auto step =
        write_registry([&](plugins::HookRegistry& registry) { load_one_plugin(registry, row, trust, registered); });
    if (!step) return ffi_fail(step.error());
  }
  return registered;
}

// The caller must hold the trust lock and must have verified the list, since only the version is
// compared here. With version 5 in force, 4 and 5 are refused and 6 replaces it; the first list is
// taken whatever its version.
bool TravikDatabase::adopt_revocation_list(PluginTrustState& trust, plugins::RevocationList list) {
  if (trust.revocations && list.version <= trust.revocations->version) return false;
  trust.revocations = std::move(list);
  return true;
}

void TravikDatabase::apply_accepted_revocation_list(plugins::RevocationList list) {
  // The lock is released before the reload below, which takes it again. The mutex is not
  // recursive, so reloading inside this body would deadlock.
  auto adopted =
      plugin_trust_->with([&](PluginTrustState& trust) { return adopt_revocation_list(trust, std::move(list)); });
  // Reloading blocks what the list names and brings back what it no longer
  // names. A failed reload leaves the registry as it was (and is said on
  // standard error); the list stays in force for the next load.
  if (!adopted.value_or(false)) return;
  // No list is passed on, as the new one is already in force.
  if (auto reloaded = plugin_load_enabled_into_registry(std::nullopt); !reloaded) {
    std::fprintf(stderr, "plugins not reloaded under the new revocation list: %s\n",
                 reloaded.error().display().c_str());
  }
}

FfiRevocationResult TravikDatabase::plugin_check_revocations(const std::string& list_url,
                                                             const std::optional<std::string>& cached_json,
                                                             uint64_t cached_version) {
  // The cached list stands in only when nothing could be fetched. A fetched list that fails the
  // check is not replaced by the cached one.
  std::optional<std::string> candidate = plugins::fetch_revocation_list(list_url);
  if (!candidate) candidate = cached_json;
  plugins::RevocationCheck check =
      plugins::check_revocation_candidate(candidate, cached_version, plugin_trust_state().keys);
  // Set only when the check yielded a list to put in force. The reply below comes from the check
  // itself, so a failed reload does not change it.
  if (check.list) apply_accepted_revocation_list(std::move(*check.list));
  return FfiRevocationResult{check.applied, check.new_version, std::move(check.revoked_ids),
                             std::move(check.signed_json), std::move(check.error)};
}

}  // namespace travik::facade
