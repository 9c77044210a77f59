#include "facade_card_explainer.h"

#include <QDateTime>
#include <QSettings>

#include "explain_texts.h"

namespace travik::features::review {

facade::FfiAiProviderConfig local_ai_config() {
  const QSettings settings;
  facade::FfiAiProviderConfig config;
  config.provider = "ollama";
  config.base_url = settings.contains("ai_base_url") ? settings.value("ai_base_url").toString().toStdString()
                                                     : std::string("http://127.0.0.1:11434");
  config.model = settings.contains("ai_model") ? settings.value("ai_model").toString().toStdString()
                                               : std::string("llama3");
  return config;
}

std::optional<QString> FacadeCardExplainer::start(const std::string& card_id, const std::string& user_id,
                                                  const std::string& token,
                                                  std::shared_ptr<facade::ExplainStreamCallback> callback) {
  const auto db = core_ ? core_() : nullptr;
  if (!db) return QStringLiteral("Database not available");
  const auto started = db->explain_card_personalized_stream(card_id, user_id, config_ ? config_() : local_ai_config(),
                                                            std::move(callback), token,
                                                            QDateTime::currentSecsSinceEpoch())
                           .await();
  if (!started) return explanation_error_text(started.error());
  return std::nullopt;
}

void FacadeCardExplainer::cancel(const std::string& token) {
  // A failed cancel changes nothing for the learner: the overlay has already
  // stopped listening to the stream.
  if (const auto db = core_ ? core_() : nullptr) (void)db->cancel_explain_stream(token).await();
}

}  // namespace travik::features::review
