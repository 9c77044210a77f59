/*
 * Builds the provider configuration from the stored address and model, with a default for each one
 * that is absent. The two are independent, so a stored model can go with the default address.
 */
#include "app/shell/local_ai_route.h"

#include <QSettings>

#include "app/ui/settings_file.h"

namespace travik::app {
namespace {

std::optional<QString> stored(const QSettings& settings, const char* key) {
  // An absent key must stay distinct from a stored empty text, because value_or replaces only the
  // former.
  if (!settings.contains(key)) return std::nullopt;
  return settings.value(key).toString();
}

}  // namespace

facade::FfiAiProviderConfig local_ai_route(const std::optional<QString>& base_url,
                                           const std::optional<QString>& model) {
  return {"ollama", base_url.value_or(kDefaultLocalAiBaseUrl).toStdString(), "",
          model.value_or(kDefaultLocalAiModel).toStdString()};
}

facade::FfiAiProviderConfig current_local_ai_route() {
  const QSettings settings(ui::standard_settings_file(), QSettings::IniFormat);
  return local_ai_route(stored(settings, "ai_base_url"), stored(settings, "ai_model"));
}

}  // namespace travik::app
