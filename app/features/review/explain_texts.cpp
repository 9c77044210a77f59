/*
 * Turns failures of an explanation into sentences for the learner; a request error is sorted by
 * its kind, and a Database one also by phrases in its message.
 */
#include "explain_texts.h"

namespace travik::features::review {

QString explanation_error_text(const facade::FfiError& error) {
  const QString message = QString::fromStdString(error.message());
  switch (error.kind()) {
    case facade::FfiError::Kind::NotFound:
    case facade::FfiError::Kind::InvalidInput:
      return message;
    case facade::FfiError::Kind::Database:
      // Tested before the plain "Ollama" check below, so a message that holds both phrases gets
      // the advice to start the server.
      if (message.contains(QLatin1String("error sending request")) || message.contains(QLatin1String("Connection refused"))) {
        return QStringLiteral("Ollama isn't running. Start Ollama or switch providers in Settings.");
      }
      if (message.contains(QLatin1String("Ollama"))) {
        return QStringLiteral("Ollama error. Check that your model is installed and try again.");
      }
      // A Database error without a known phrase gets the general text, which leaves out its raw
      // message.
      break;
    case facade::FfiError::Kind::Crypto:
      break;
  }
  return QStringLiteral("Explanation failed. Please try again.");
}

QString stream_failure_text(const QString& message) {
  QString text = QStringLiteral("Explanation failed. ");
  if (!message.isEmpty()) text += QLatin1Char('(') + message + QLatin1Char(')');
  return text + QStringLiteral(" Please try again.");
}

}  // namespace travik::features::review
