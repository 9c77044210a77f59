/*
 * Holds the plugin manager's state for QML: installed plugins from the core, catalog entries from
 * the backend, and the progress and errors of the operations on them. Work on the core goes
 * through run_load or run_action, with a core fetched for each operation and owned by its job; the
 * callbacks then store the result and emit the signals. Downloads answer through callbacks that
 * hold a QPointer, as the model may be gone by then. After an install or a change the list is read
 * again from the core instead of being edited in place.
 */
#include "plugins_view_model.h"

#include <QCryptographicHash>
#include <QSettings>

#include "app/ui/text/core_text.h"

namespace travik::features::plugins {

namespace {

using ui::q;

// Folds eight runtime states into six keys: the three failures share "failed", and the status text
// beside it tells them apart. The keys are part of what QML reads, so renaming one means changing
// its readers too.
QString status_kind(facade::FfiRuntimeStatus::Kind kind) {
  using Kind = facade::FfiRuntimeStatus::Kind;
  switch (kind) {
    case Kind::Loaded: return "loaded";
    case Kind::Disabled: return "disabled";
    case Kind::BuiltIn: return "builtIn";
    case Kind::LoadFailed:
    case Kind::HookFailed:
    case Kind::Stopped: return "failed";
    case Kind::RevocationBlocked: return "revoked";
    case Kind::AbiIncompatible: return "incompatible";
  }
  return "disabled";
}

bool has_trusted_keys_in(const QString& settings_file) {
  const QSettings settings(settings_file, QSettings::IniFormat);
  const QVariant stored = settings.value(PluginsViewModel::kTrustedKeysSetting);
  // QSettings reads an INI value with unquoted commas back as a string list and one without as a
  // plain string, so both shapes are accepted. Entries that are blank after trimming do not count:
  // " , " gives false.
  const QStringList keys = stored.typeId() == QMetaType::QStringList ? stored.toStringList()
                                                                     : stored.toString().split(',', Qt::SkipEmptyParts);
  for (const QString& key : keys)
    if (!key.trimmed().isEmpty()) return true;
  return false;
}

}  // namespace

PluginsViewModel::PluginsViewModel(QObject* parent) : AsyncViewModel(parent) {}

// The base class is built first, so parts.pool is read before parts is moved from.
PluginsViewModel::PluginsViewModel(Parts parts, QObject* parent) : AsyncViewModel(parent, parts.pool) {
  use_parts(std::move(parts));
}

// Swaps the sources only: lists already loaded and errors already shown stay as they are, and no
// signal is emitted here. The pool is not taken over, as it goes to the base class at
// construction.
void PluginsViewModel::use_parts(Parts parts) {
  core_ = std::move(parts.core);
  catalog_ = PluginCatalogService(std::move(parts.catalog_fetcher), std::move(parts.artifact_downloader));
  has_keys_ = parts.has_trusted_keys;
  log_ = std::move(parts.log);
}

// With null services the empty Parts clears every source: available() turns false, and the next
// load() empties the list and reports that the library is not open.
void PluginsViewModel::adopt_services(app::AppServices* services, app::AppServices*) {
  Parts parts;
  if (services) {
    parts.core = facade_plugin_core(services->core_source());
    parts.catalog_fetcher = backend_fetcher(services->backend(), this);
    // One fetcher can serve both uses, because each call brings its own object path and bounds.
    parts.artifact_downloader = parts.catalog_fetcher;
    parts.has_trusted_keys = has_trusted_keys_in(services->settings_file());
    parts.log = app::error_line_writer(services->logger(), "PluginsViewModel::loadCatalog");
  }
  use_parts(std::move(parts));
}

QVariantList PluginsViewModel::plugins() const {
  QVariantList out;
  for (const auto& p : plugins_) {
    QStringList capabilities;
    for (const auto& capability : p.capabilities) capabilities << q(capability_text(capability));
    out << QVariantMap{{"id", q(p.id)},
                       {"name", q(p.name)},
                       {"version", q(p.version)},
                       {"author", q(p.author)},
                       {"description", q(p.description)},
                       {"enabled", p.enabled},
                       {"settings", q(p.settings)},
                       {"schema", q(p.settings_schema)},
                       {"signature", q(signature_text(p.signature_status))},
                       {"status", q(runtime_status_text(p.runtime_status))},
                       {"statusKind", status_kind(p.runtime_status.kind)},
                       {"capabilities", capabilities}};
  }
  return out;
}

QVariantList PluginsViewModel::available_to_install() const {
  QVariantList out;
  for (const auto& entry : entries_) {
    QString state = "install";
    for (const auto& p : plugins_) {
      // Versions are compared for equality, not order: with 1.1.0 installed, a catalog entry of
      // 1.1.0 reads "installed" and one of any other version reads "update".
      if (p.id == entry.plugin_sku) state = p.version == entry.version ? "installed" : "update";
    }
    out << QVariantMap{{"sku", q(entry.plugin_sku)},
                       {"title", q(entry.title)},
                       {"description", q(entry.description.value_or(""))},
                       {"version", q(entry.version)},
                       {"keyId", q(entry.signing_key_id)},
                       {"state", state}};
  }
  return out;
}

void PluginsViewModel::load() {
  auto core = core_ ? core_() : nullptr;
  if (!core) {
    plugins_.clear();
    load_error_ = "Plugins are unavailable until the library opens.";
    emit pluginsChanged();
    emit catalogChanged();
    return;
  }
  // The job captures the core and not the model, so it touches no member; plugins_ and load_error_
  // are written in the callbacks alone.
  run_load<std::vector<PluginItem>>(
      [core]() -> app::Outcome<std::vector<PluginItem>> {
        auto listed = core->list();
        if (!listed) return std::unexpected(listed.error());
        return std::move(*listed);
      },
      [this](std::vector<PluginItem>& items) {
        plugins_ = std::move(items);
        load_error_.clear();
        emit pluginsChanged();
        emit catalogChanged();  // installed and update states follow
      },
      [this](const QString& text) {
        // Unlike the path without a core, a failed load keeps the last list beside the error.
        load_error_ = "Could not load plugins: " + text;
        emit pluginsChanged();
      });
}

void PluginsViewModel::loadCatalog() {
  // A call without fetchers, or during a running load, is dropped without a signal. The flag is
  // set before the fetch, so the order also holds for a fetcher that answers at once and clears it
  // again.
  if (!catalog_.available() || catalog_loading_) return;
  catalog_loading_ = true;
  catalog_error_.clear();
  emit catalogChanged();
  QPointer<PluginsViewModel> self(this);
  catalog_.fetch_catalog([self](std::expected<QByteArray, QString> bytes) {
    if (!self) return;
    self->catalog_loading_ = false;
    if (!bytes) {
      // A failed fetch or an undecodable reply empties the offer, so install() finds nothing from
      // an earlier catalog while the error is shown.
      self->entries_.clear();
      self->catalog_error_ = "Could not load the plugin catalog: " + bytes.error();
      emit self->catalogChanged();
      return;
    }
    auto decoded = decode_catalog(std::string_view(bytes->constData(), static_cast<size_t>(bytes->size())));
    if (!decoded) {
      self->entries_.clear();
      self->catalog_error_ = "Could not load the plugin catalog: " + q(decoded.error());
      emit self->catalogChanged();
      return;
    }
    for (const auto& reason : decoded->refused)
      if (self->log_) self->log_("Plugin catalog entry left out: " + q(reason));
    self->entries_ = std::move(decoded->entries);
    emit self->catalogChanged();
  });
}

void PluginsViewModel::install(const QString& sku) {
  // One install at a time: while installing_ names a plugin, further requests are dropped. Only
  // finish_install clears it, so every way out below, as long as the model lives, must go through
  // finish_install or no later install could start.
  if (!installing_.isEmpty()) return;
  const auto found = std::ranges::find_if(entries_, [&](const auto& e) { return q(e.plugin_sku) == sku; });
  if (found == entries_.end()) return;
  // A copy, because a catalog load may replace entries_ during the download and leave the iterator
  // dangling. It also keeps path, digest, signature and version from the same entry.
  const PluginCatalogEntry entry = *found;
  installing_ = sku;
  install_error_.clear();
  emit installChanged();
  QPointer<PluginsViewModel> self(this);
  catalog_.download_artifact(q(entry.artifact_object_path), [self, entry](std::expected<QByteArray, QString> bytes) {
    if (!self) return;
    if (!bytes) return self->finish_install("Download failed: " + bytes.error());
    // The digest is checked here too, so a wrong download never reaches the core.
    const QByteArray digest = QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256).toHex();
    // toHex gives lower case, so the catalog's digest is lowered first: "AB12" and "ab12" are
    // equal.
    if (digest != QByteArray::fromStdString(entry.artifact_sha256).toLower())
      return self->finish_install("The download does not match the catalog's digest.");
    // Fetched after the download rather than before it, so the install goes to the core that is
    // available now.
    auto core = self->core_ ? self->core_() : nullptr;
    if (!core) return self->finish_install("Plugins are unavailable until the library opens.");
    std::vector<uint8_t> wasm(bytes->begin(), bytes->end());
    self->run_action<bool>(
        [core, wasm = std::move(wasm), entry]() -> app::Outcome<bool> {
          auto installed = core->install(wasm, *decode_signature(entry.ed25519_signature), entry.artifact_sha256,
                                         entry.plugin_sku, entry.version);
          if (!installed) return std::unexpected(installed.error());
          return true;
        },
        [self](bool&) {
          self->finish_install({});
          self->load();
        },
        [self](const QString& text) { self->finish_install(text); });
  });
}

void PluginsViewModel::finish_install(const QString& error) {
  installing_.clear();
  install_error_ = error;
  emit installChanged();
}

// Shared path of the switch, settings and uninstall calls. The old error is cleared before the job
// starts; `then` runs on success only, ahead of the reload.
void PluginsViewModel::run_change(std::function<PluginResult<void>(PluginCore&)> change, std::function<void()> then) {
  auto core = core_ ? core_() : nullptr;
  if (!core) return set_action_error("Plugins are unavailable until the library opens.");
  set_action_error({});
  run_action<bool>(
      [core, change = std::move(change)]() -> app::Outcome<bool> {
        auto done = change(*core);
        if (!done) return std::unexpected(done.error());
        return true;
      },
      [this, then = std::move(then)](bool&) {
        if (then) then();
        load();
      },
      [this](const QString& text) {
        set_action_error(text);
        // A refusal reloads too: pluginsChanged makes bindings read the stored value again, for
        // example for a switch the user flipped and the core refused.
        load();
      });
}

void PluginsViewModel::setEnabled(const QString& id, bool enabled) {
  run_change([id = id.toStdString(), enabled](PluginCore& core) { return core.toggle(id, enabled); });
}

void PluginsViewModel::saveSettings(const QString& id, const QString& settings_json) {
  // The job gets std::string copies while the callback keeps the QString for the signal.
  // settingsSaved goes out before the reload, so plugins() may still hold the old settings when
  // its handlers run.
  run_change([id = id.toStdString(),
              json = settings_json.toStdString()](PluginCore& core) { return core.update_settings(id, json); },
             [this, id] { emit settingsSaved(id); });
}

void PluginsViewModel::uninstall(const QString& id) {
  run_change([id = id.toStdString()](PluginCore& core) { return core.uninstall(id); });
}

void PluginsViewModel::clearActionError() { set_action_error({}); }

// Signals real changes only. Two refusals in a row with the same text are still both signalled,
// because run_change clears the text in between.
void PluginsViewModel::set_action_error(const QString& text) {
  if (action_error_ == text) return;
  action_error_ = text;
  emit actionErrorChanged();
}

}  // namespace travik::features::plugins
