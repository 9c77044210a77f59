// The plugin manager's model: the installed plugins (switch, settings,
// uninstall), the catalog the backend offers (install and update, one at a
// time), and what is missing for either (publisher keys, a backend). Trust
// is the core's: a catalog's key id is shown, never used; an install the
// core refuses shows the core's text and stores nothing.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "plugin_catalog_entry.h"
#include "plugin_catalog_service.h"
#include "plugin_core.h"
#include "plugin_item.h"

namespace travik::features::plugins {

class PluginsViewModel : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  // [{ id, name, version, author, description, enabled, settings, schema,
  //    signature, status, statusKind ("loaded", "failed", ...), capabilities: [text] }]
  Q_PROPERTY(QVariantList plugins READ plugins NOTIFY pluginsChanged)
  Q_PROPERTY(QString loadError READ load_error NOTIFY pluginsChanged)
  // [{ sku, title, description, version, keyId, state ("install", "installed", "update") }]
  Q_PROPERTY(QVariantList availableToInstall READ available_to_install NOTIFY catalogChanged)
  Q_PROPERTY(QString catalogError READ catalog_error NOTIFY catalogChanged)
  Q_PROPERTY(bool catalogLoading READ catalog_loading NOTIFY catalogChanged)
  Q_PROPERTY(QString installingSku READ installing_sku NOTIFY installChanged)
  Q_PROPERTY(QString installError READ install_error NOTIFY installChanged)
  // The last refusal of a switch, a settings change or an uninstall.
  Q_PROPERTY(QString actionError READ action_error NOTIFY actionErrorChanged)
  Q_PROPERTY(bool hasTrustedKeys READ has_trusted_keys NOTIFY servicesChanged)
  Q_PROPERTY(bool hasBackend READ has_backend NOTIFY servicesChanged)

 public:
  static constexpr const char* kTrustedKeysSetting = "plugins/trustedPublisherKeys";

  struct Parts {
    PluginCoreSource core;
    Fetcher catalog_fetcher;
    Fetcher artifact_downloader;
    bool has_trusted_keys = false;
    std::function<void(const QString&)> log;  // refused catalog entries
    QThreadPool* pool = nullptr;
  };

  explicit PluginsViewModel(QObject* parent = nullptr);
  PluginsViewModel(Parts parts, QObject* parent = nullptr);

  QVariantList plugins() const;
  QString load_error() const { return load_error_; }
  QVariantList available_to_install() const;
  QString catalog_error() const { return catalog_error_; }
  bool catalog_loading() const { return catalog_loading_; }
  QString installing_sku() const { return installing_; }
  QString install_error() const { return install_error_; }
  QString action_error() const { return action_error_; }
  bool has_trusted_keys() const { return has_keys_; }
  bool has_backend() const { return catalog_.available(); }

  Q_INVOKABLE void load();
  Q_INVOKABLE void loadCatalog();
  Q_INVOKABLE void install(const QString& sku);
  Q_INVOKABLE void setEnabled(const QString& id, bool enabled);
  Q_INVOKABLE void saveSettings(const QString& id, const QString& settings_json);
  Q_INVOKABLE void uninstall(const QString& id);
  Q_INVOKABLE void clearActionError();

 signals:
  void pluginsChanged();
  void catalogChanged();
  void installChanged();
  void actionErrorChanged();
  // A settings change the core accepted.
  void settingsSaved(const QString& id);

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  void use_parts(Parts parts);
  void run_change(std::function<PluginResult<void>(PluginCore&)> change, std::function<void()> then = {});
  void set_action_error(const QString& text);
  void finish_install(const QString& error);

  PluginCoreSource core_;
  PluginCatalogService catalog_{{}, {}};
  std::function<void(const QString&)> log_;
  bool has_keys_ = false;
  std::vector<PluginItem> plugins_;
  QString load_error_;
  std::vector<PluginCatalogEntry> entries_;
  QString catalog_error_;
  bool catalog_loading_ = false;
  QString installing_;
  QString install_error_;
  QString action_error_;
};

}  // namespace travik::features::plugins
