#include "ai_failure_text.h"

#include "core/ai/ai_failure.h"

namespace travik::app {

std::optional<QString> ai_failure_text(const QString& error) {
  const std::string text = error.toStdString();
  const auto words = ai::ai_failure_words_in(text);
  if (!words) return std::nullopt;
  return QString::fromUtf8(words->data(), static_cast<qsizetype>(words->size()));
}

}  // namespace travik::app
