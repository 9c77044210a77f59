/*
 * Holds the local model server's address and model name for the settings page and keeps them in
 * step with the settings file. Edits go through the setters, which save the value and drop the
 * last test result. testConnection() and loadModels() put a request to the core and take the
 * answer in a callback, and both pass a received model list to offer_models(). Every property
 * shares the signal changed(), so each update ends by emitting it.
 */
#include "ai_provider_settings_view_model.h"

#include <QSettings>
#include <QUrl>

#include "app/shell/ai/ai_config.h"
#include "app/shell/frame/no_database.h"

namespace travik::features::tutor {
namespace {

void store(const QString& file, const char* key, const QString& value) {
  // Opened for this one write, as QSettings saves its pending changes when it is destroyed.
  QSettings settings(file, QSettings::IniFormat);
  settings.setValue(key, value);
}

}  // namespace

QString clear_text_warning(const QString& base_url) {
  const QUrl url(base_url.trimmed());
  // An address typed without a scheme, such as a bare host name, gets no warning.
  if (url.scheme().compare("http", Qt::CaseInsensitive) != 0 || url.host().isEmpty()) return {};
  if (app::is_loopback_host(url.host())) return {};
  return "Not encrypted: cards and chats travel as clear text to " + url.host() + ".";
}

// "foo" and "foo:latest" match, "foo" and "foo:7b" do not. An empty name matches nothing, not even
// another empty one.
bool same_local_model(const QString& a, const QString& b) {
  const auto tagged = [](const QString& name) { return name.contains(':') ? name : name + ":latest"; };
  return !a.isEmpty() && !b.isEmpty() && tagged(a) == tagged(b);
}

AiProviderSettingsViewModel::AiProviderSettingsViewModel(QObject* parent) : AsyncViewModel(parent) { read_stored(); }

AiProviderSettingsViewModel::AiProviderSettingsViewModel(std::shared_ptr<AiProviderSettingsCore> core,
                                                         QThreadPool* pool, QObject* parent)
    : AsyncViewModel(parent, pool), core_(std::move(core)) {
  read_stored();
}

void AiProviderSettingsViewModel::read_stored() {
  const auto stored = app::ai_config::local_config(app::settings_file_of(services()));
  ollama_url_ = QString::fromStdString(stored.base_url);
  selected_model_ = QString::fromStdString(stored.model);
}

void AiProviderSettingsViewModel::adopt_services(app::AppServices* services, app::AppServices*) {
  // Without services the present core stays, including one given to the constructor.
  if (services) core_ = std::make_shared<FacadeAiSettingsCore>(services->core_source());
  read_stored();  // the services name the settings file
  emit changed();
}

QString AiProviderSettingsViewModel::default_url() const { return app::kDefaultLocalAiBaseUrl; }

QString AiProviderSettingsViewModel::status_text() const {
  if (status_ == "connected") return "Connected";
  // `failure_` is read only in the "failed" state, and each place that sets that state sets it
  // too, so an old text left there does no harm.
  if (status_ == "failed") return failure_.isEmpty() ? QStringLiteral("Connection failed") : failure_;
  return "Not tested";
}

void AiProviderSettingsViewModel::set_ollama_url(const QString& url) {
  if (ollama_url_ == url) return;
  ollama_url_ = url;
  store(app::settings_file_of(services()), app::kAiBaseUrlKey, url);
  status_ = "unknown";
  // The list came from the server at the former address. The chosen model is kept until a new list
  // arrives.
  available_models_.clear();
  emit changed();
}

void AiProviderSettingsViewModel::set_selected_model(const QString& model) {
  if (selected_model_ == model) return;
  selected_model_ = model;
  store(app::settings_file_of(services()), app::kAiModelKey, model);
  status_ = "unknown";
  emit changed();
}

facade::FfiAiProviderConfig AiProviderSettingsViewModel::config() const {
  return app::ai_config::local_config(app::settings_file_of(services()), ollama_url_, selected_model_);
}

void AiProviderSettingsViewModel::offer_models(const std::vector<std::string>& models) {
  available_models_.clear();
  for (const auto& model : models) available_models_.append(QString::fromStdString(model));
  // A model the server does not have would fail every call: the server's
  // first one is chosen and saved instead. One it has stays as written.
  if (!available_models_.isEmpty() && selected_model_index() < 0) {
    // Assigned directly because set_selected_model() would turn the status back to "unknown" just
    // after a test had set it to "connected".
    selected_model_ = available_models_.front();
    store(app::settings_file_of(services()), app::kAiModelKey, selected_model_);
  }
}

int AiProviderSettingsViewModel::selected_model_index() const {
  // An exact match wins over an earlier equivalent: with "foo:latest" and "foo" listed and "foo"
  // chosen, the result is 1, not 0. With only "foo:latest" listed, the loop below finds it.
  const auto exact = available_models_.indexOf(selected_model_);
  if (exact >= 0) return static_cast<int>(exact);
  for (qsizetype i = 0; i < available_models_.size(); ++i) {
    if (same_local_model(available_models_[i], selected_model_)) return static_cast<int>(i);
  }
  return -1;
}

void AiProviderSettingsViewModel::testConnection() {
  is_testing_ = true;
  emit changed();
  if (!core_ || !core_->available()) {
    status_ = "failed";
    failure_ = app::kDatabaseNotAvailable;
    is_testing_ = false;
    emit changed();
    return;
  }
  using Checked = std::expected<facade::FfiProviderStatus, QString>;
  // The task gets its own copies of the core and the configuration, so it does not read members
  // that the user may be editing meanwhile.
  run_action<Checked>(
      [core = core_, config = config()]() -> app::Outcome<Checked> { return core->check_provider_status(config); },
      [this](Checked& checked) {
        is_testing_ = false;
        if (!checked) {
          status_ = "failed";
          failure_ = checked.error();
        } else if (!checked->connected) {
          status_ = "failed";
          failure_ = QString::fromStdString(checked->error_message);
        } else {
          status_ = "connected";
          // An empty list leaves the picker as it was, whereas loadModels() takes an empty list
          // over and so clears it.
          if (!checked->models.empty()) offer_models(checked->models);
        }
        emit changed();
      });
}

// Leaves the connection status alone, whatever the outcome. With no core available it returns
// before the loading flag is raised.
void AiProviderSettingsViewModel::loadModels() {
  if (!core_ || !core_->available()) return;
  is_loading_models_ = true;
  emit changed();
  using Listed = std::expected<std::vector<std::string>, QString>;
  run_action<Listed>(
      [core = core_, config = config()]() -> app::Outcome<Listed> { return core->list_ai_models(config); },
      [this](Listed& listed) {
        is_loading_models_ = false;
        if (listed) {
          offer_models(*listed);
        } else {
          available_models_.clear();  // quietly: the text field returns
        }
        emit changed();
      });
}

}  // namespace travik::features::tutor
