#include "explain_texts.h"

#include "logic/explain_context.h"

namespace travik::features::explanations {

bool is_connection_failure(const QString& message) {
  static const char* const kMarks[] = {"error sending request", "Connection refused", "Ollama request failed: ",
                                       "Ollama stream request failed: "};
  for (const char* mark : kMarks) {
    if (message.contains(QLatin1String(mark))) return true;
  }
  return false;
}

namespace {

QString not_running_text() {
  return QStringLiteral("Ollama isn't running. Start Ollama or switch providers in Settings.");
}

}  // namespace

QString explanation_error_text(const facade::FfiError& error) {
  const QString message = QString::fromStdString(error.message());
  switch (error.kind()) {
    case facade::FfiError::Kind::NotFound:
    case facade::FfiError::Kind::InvalidInput:
      return message;
    case facade::FfiError::Kind::Database:
      if (is_connection_failure(message)) return not_running_text();
      if (message.contains(QLatin1String("Ollama"))) {
        return QStringLiteral("Ollama error. Check that your model is installed and try again.");
      }
      break;
    case facade::FfiError::Kind::Crypto:
      break;
  }
  return QStringLiteral("Explanation failed. Please try again.");
}

QString remediation_error_text(const facade::FfiError& error) {
  const QString message = QString::fromStdString(error.message());
  switch (error.kind()) {
    case facade::FfiError::Kind::NotFound:
    case facade::FfiError::Kind::InvalidInput:
      return message;
    case facade::FfiError::Kind::Database:
      if (is_connection_failure(message)) {
        return QStringLiteral("Could not reach the AI provider. Check your connection and try again.");
      }
      break;
    case facade::FfiError::Kind::Crypto:
      break;
  }
  return QStringLiteral("Remediation failed. Please try again.");
}

QString audit_error_text(const facade::FfiError& error) {
  switch (error.kind()) {
    case facade::FfiError::Kind::NotFound:
    case facade::FfiError::Kind::InvalidInput:
      return QString::fromStdString(error.message());
    case facade::FfiError::Kind::Database:
    case facade::FfiError::Kind::Crypto:
      break;
  }
  return QStringLiteral("The audit couldn't finish. Please try again.");
}

QString stream_failure_text(const QString& message) {
  if (is_connection_failure(message)) return not_running_text();
  QString text = QStringLiteral("Explanation failed. ");
  if (!message.isEmpty()) text += QLatin1Char('(') + message + QLatin1Char(')');
  return text + QStringLiteral(" Please try again.");
}

QString context_summary_text(int sibling_count, bool is_knowledge_graph) {
  return QString::fromStdString(travik::explanations::context_summary(sibling_count, is_knowledge_graph));
}

}  // namespace travik::features::explanations
