#include "ai_failure_text.h"

#include <QRegularExpression>

#include "core/ai/ai_failure.h"
#include "core/facade/ffi_error.h"
#include "core/store/types/error.h"

namespace travik::app {
namespace {

QString from_view(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The facade's message prefix `prefix`, and its display text in front of it.
QString displayed(std::string_view prefix) {
  return QString::fromStdString(facade::FfiError::database(std::string(prefix)).display());
}

// The provider's own text of a failed model call, after the facade's prefix
// (and the display's in front of it) or, for a stream's failure, the core
// error's display prefix; for a card generation step, after the core
// error's display prefix that follows the step's words. None for another
// failure.
std::optional<QString> provider_text(const QString& error) {
  static const QString message = from_view(facade::kAiProviderMessagePrefix);
  static const QString display = displayed(facade::kAiProviderMessagePrefix);
  static const QString stream = QString::fromStdString(TravikError::ai_provider({}).display());
  for (const QString* prefix : {&display, &message, &stream}) {
    if (error.startsWith(*prefix)) return error.mid(prefix->size());
  }
  static const QString generation = from_view(facade::kAiGenerationMessagePrefix);
  static const QString generation_display = displayed(facade::kAiGenerationMessagePrefix);
  for (const QString* prefix : {&generation_display, &generation}) {
    if (!error.startsWith(*prefix)) continue;
    const qsizetype call = error.indexOf(stream, prefix->size());
    if (call >= 0) return error.mid(call + stream.size());
  }
  return std::nullopt;
}

// The status a provider writes at the front of a refused answer's text, as
// in "Ollama stream error (500 Internal Server Error): …" or "Gateway error
// 503 …"; a number further on is the server's own body.
std::optional<int> refused_status_in(const QString& text) {
  static const QRegularExpression status(QStringLiteral(R"(^[A-Za-z ]*error \(?([45]\d\d)\b)"));
  const auto match = status.match(text);
  if (!match.hasMatch()) return std::nullopt;
  return match.captured(1).toInt();
}

}  // namespace

std::optional<QString> ai_failure_text(const QString& error) {
  const std::string text = error.toStdString();
  const auto words = ai::ai_failure_words_in(text);
  if (!words) return std::nullopt;
  return from_view(*words);
}

std::optional<QString> ai_refusal_text(const QString& error) {
  const auto text = provider_text(error);
  if (!text) return std::nullopt;
  const auto status = refused_status_in(*text);
  if (!status) return std::nullopt;
  return QStringLiteral("The AI server answered with an error (%1). Try again in a moment.").arg(*status);
}

std::optional<QString> ai_call_failure_text(const QString& error) {
  if (auto cause = ai_failure_text(error)) return cause;
  if (!provider_text(error)) return std::nullopt;
  if (auto refusal = ai_refusal_text(error)) return refusal;
  return QStringLiteral("The AI server's answer could not be used. Try again in a moment.");
}

}  // namespace travik::app
