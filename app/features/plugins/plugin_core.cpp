/*
 * Adapts the core's database facade to the PluginCore interface: every call goes to one shared
 * database object, and a facade error becomes a QString holding its display text. The source built
 * at the end asks for the database anew on each call, so callers get no plugin core while there is
 * no database. An adapter shares ownership of its database, so a job that holds the adapter keeps
 * the database object alive until the job ends.
 */
#include "plugin_core.h"

#include "core/facade/plugin_artifact.h"

namespace travik::features::plugins {

namespace {

// Drops the success value and keeps only the error, so that the calls with no result of their own
// share one conversion whatever payload T the facade answers with.
template <class T>
PluginResult<void> done_or_text(const facade::FfiResult<T>& result) {
  if (!result) return std::unexpected(QString::fromStdString(result.error().display()));
  return {};
}

class FacadePluginCore final : public PluginCore {
 public:
  explicit FacadePluginCore(std::shared_ptr<facade::TravikDatabase> db) : db_(std::move(db)) {}

  PluginResult<std::vector<facade::FfiPlugin>> list() override {
    auto plugins = db_->plugin_list();
    if (!plugins) return std::unexpected(QString::fromStdString(plugins.error().display()));
    return std::move(*plugins);
  }
  PluginResult<facade::FfiPlugin> install(const std::vector<uint8_t>& wasm, const std::vector<uint8_t>& signature,
                                          const std::string& sha256, const std::string& plugin_id,
                                          const std::string& version) override {
    // The settings schema is the one the signed manifest declares; bytes
    // without a readable manifest fail the install's verification with the
    // core's own text.
    auto schema = facade::plugin_declared_settings_schema(wasm);
    auto installed =
        db_->plugin_install_from_bytes(wasm, signature, sha256, plugin_id, version, schema ? *schema : "{}");
    if (!installed) return std::unexpected(QString::fromStdString(installed.error().display()));
    return std::move(*installed);
  }
  PluginResult<void> toggle(const std::string& id, bool enabled) override {
    return done_or_text(db_->plugin_toggle(id, enabled));
  }
  PluginResult<void> update_settings(const std::string& id, const std::string& settings_json) override {
    return done_or_text(db_->plugin_update_settings(id, settings_json));
  }
  PluginResult<void> uninstall(const std::string& id) override { return done_or_text(db_->plugin_uninstall(id)); }

 private:
  std::shared_ptr<facade::TravikDatabase> db_;
};

}  // namespace

PluginCoreSource facade_plugin_core(app::CoreSource core) {
  // An empty source and a source that answers null both give a null core, which callers must test
  // before use. The adapter holds nothing but the database pointer, so making one per operation is
  // cheap.
  return [core = std::move(core)]() -> std::shared_ptr<PluginCore> {
    auto db = core ? core() : nullptr;
    if (!db) return nullptr;
    return std::make_shared<FacadePluginCore>(std::move(db));
  };
}

}  // namespace travik::features::plugins
