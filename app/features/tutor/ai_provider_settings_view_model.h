// The settings section of the local model server: its address and model,
// saved at each edit ("ai_base_url", "ai_model"), a connection test and the
// list of models the server offers. The user's edits turn the status back to
// "Not tested"; the automatic choice of the server's first model does not.
#pragma once

#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "ai_settings_core.h"
#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"

namespace travik::features::tutor {

// "Not encrypted: cards and chats travel as clear text to <host>." for a
// plain-http address of another machine; empty otherwise.
QString clear_text_warning(const QString& base_url);

// Whether two model names name one model on a local server: a name without
// a tag stands for its ":latest" tag ("llama3" is "llama3:latest").
bool same_local_model(const QString& a, const QString& b);

class AiProviderSettingsViewModel : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString ollamaUrl READ ollama_url WRITE set_ollama_url NOTIFY changed)
  Q_PROPERTY(QString selectedModel READ selected_model WRITE set_selected_model NOTIFY changed)
  Q_PROPERTY(QStringList availableModels READ available_models NOTIFY changed)
  // The picker's entry of the configured model; -1 when it has none.
  Q_PROPERTY(int selectedModelIndex READ selected_model_index NOTIFY changed)
  // "unknown", "connected" or "failed".
  Q_PROPERTY(QString connectionStatus READ connection_status NOTIFY changed)
  Q_PROPERTY(QString statusText READ status_text NOTIFY changed)
  Q_PROPERTY(QString clearTextWarning READ clear_text_warning_text NOTIFY changed)
  Q_PROPERTY(bool isTesting READ is_testing NOTIFY changed)
  Q_PROPERTY(bool isLoadingModels READ is_loading_models NOTIFY changed)
  Q_PROPERTY(QString defaultUrl READ default_url CONSTANT)

 public:
  explicit AiProviderSettingsViewModel(QObject* parent = nullptr);
  AiProviderSettingsViewModel(std::shared_ptr<AiProviderSettingsCore> core, QThreadPool* pool,
                              QObject* parent = nullptr);

  QString ollama_url() const { return ollama_url_; }
  // The user's edit: stored at once; the status and the model list reset.
  void set_ollama_url(const QString& url);
  QString selected_model() const { return selected_model_; }
  // The user's edit or pick: stored at once; the status resets.
  void set_selected_model(const QString& model);
  QStringList available_models() const { return available_models_; }
  int selected_model_index() const;
  QString connection_status() const { return status_; }
  QString status_text() const;
  QString clear_text_warning_text() const { return clear_text_warning(ollama_url_); }
  bool is_testing() const { return is_testing_; }
  bool is_loading_models() const { return is_loading_models_; }
  QString default_url() const;

  Q_INVOKABLE void testConnection();
  Q_INVOKABLE void loadModels();

 signals:
  void changed();

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  void read_stored();
  facade::FfiAiProviderConfig config() const;
  // Offers `models` in the picker. A configured model the server lists
  // (also "name" for its "name:latest") stays as it is written; otherwise
  // the first model is chosen and saved under "ai_model".
  void offer_models(const std::vector<std::string>& models);

  std::shared_ptr<AiProviderSettingsCore> core_;
  QString ollama_url_;
  QString selected_model_;
  QStringList available_models_;
  QString status_ = "unknown";
  QString failure_;
  bool is_testing_ = false;
  bool is_loading_models_ = false;
};

}  // namespace travik::features::tutor
