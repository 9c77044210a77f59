/*
 * Lays the stored server address and model name over the local defaults, with an empty key.
 */
#include "ai_provider_config.h"

#include <QSettings>

namespace travik::features::card_editor {
namespace {

std::optional<QString> stored(const QSettings& settings, const char* key) {
  // Tells a missing key from a stored empty string; value() alone would read as empty text for
  // both.
  if (!settings.contains(key)) return std::nullopt;
  return settings.value(key).toString();
}

}  // namespace

facade::FfiAiProviderConfig local_ai_provider_config(const std::optional<QString>& base_url,
                                                     const std::optional<QString>& model) {
  return {"ollama", base_url.value_or(kDefaultLocalAiBaseUrl).toStdString(), "",
          model.value_or(kDefaultLocalAiModel).toStdString()};
}

facade::FfiAiProviderConfig current_ai_provider_config() {
  // Made anew in each call, so calls on different threads share no settings object.
  const QSettings settings;
  return local_ai_provider_config(stored(settings, "ai_base_url"), stored(settings, "ai_model"));
}

}  // namespace travik::features::card_editor
