#include "explain_texts.h"

#include "app/shell/ai/ai_failure_text.h"
#include "core/ai/untrusted.h"
#include "logic/explain_context.h"

namespace travik::features::explanations {

bool is_connection_failure(const QString& message) {
  static const char* const kMarks[] = {"error sending request", "Connection refused",
                                       "Ollama request failed: ", "Ollama stream request failed: "};
  for (const char* mark : kMarks) {
    if (message.contains(QLatin1String(mark))) return true;
  }
  return false;
}

namespace {

QString not_running_text() {
  return QStringLiteral("Ollama isn't running. Start Ollama or switch providers in Settings.");
}

// The words of one view model's failures: for a model server that could
// not be reached, for another model error, for everything else, and for
// the hosted gateway that could not be reached; an empty text skips its
// test.
struct FailureWords {
  QString unreachable;
  QString model_error;
  QString fallback;
  QString gateway_unreachable = {};
};

// At most kStreamFailureQuoteChars of what the stream said went wrong.
QString short_quote(const QString& message) {
  if (message.size() <= kStreamFailureQuoteChars) return message;
  return message.left(kStreamFailureQuoteChars) + QStringLiteral("\u2026");
}

// Our transfer's own words when the gateway gave no answer at all.
bool is_gateway_unreachable(const QString& message) {
  return message.contains(QLatin1String("Gateway network error: "));
}

// The gateway's own reply quoted in our words: its bytes are the server's,
// never text for the learner.
bool quotes_gateway_reply(const QString& message) {
  static const char* const kMarks[] = {"Gateway error ", "Gateway stream error: ", "Gateway response parse error: "};
  for (const char* mark : kMarks) {
    if (message.contains(QLatin1String(mark))) return true;
  }
  return false;
}

QString failure_text(const facade::FfiError& error, const FailureWords& words) {
  const QString message = QString::fromStdString(error.message());
  switch (error.kind()) {
    case facade::FfiError::Kind::NotFound:
    case facade::FfiError::Kind::InvalidInput: return message;
    case facade::FfiError::Kind::Database:
      if (auto cause = app::ai_failure_text(message)) return *cause;
      if (!words.unreachable.isEmpty() && is_connection_failure(message)) return words.unreachable;
      if (!words.gateway_unreachable.isEmpty() && is_gateway_unreachable(message)) return words.gateway_unreachable;
      if (!words.model_error.isEmpty() && message.contains(QLatin1String("Ollama"))) return words.model_error;
      break;
    case facade::FfiError::Kind::Crypto: break;
  }
  return words.fallback;
}

}  // namespace

QString explanation_error_text(const facade::FfiError& error) {
  return failure_text(
      error, {not_running_text(), QStringLiteral("Ollama error. Check that your model is installed and try again."),
              QStringLiteral("Explanation failed. Please try again.")});
}

QString remediation_error_text(const facade::FfiError& error) {
  const QString unreachable = QStringLiteral("Could not reach the AI provider. Check your connection and try again.");
  return failure_text(error, {unreachable, {}, QStringLiteral("Remediation failed. Please try again."), unreachable});
}

QString audit_error_text(const facade::FfiError& error) {
  return failure_text(error, {{}, {}, QStringLiteral("The audit couldn't finish. Please try again.")});
}

QString stream_failure_text(const QString& message) {
  if (auto cause = app::ai_failure_text(message)) return *cause;
  if (is_connection_failure(message)) return not_running_text();
  if (quotes_gateway_reply(message)) return QStringLiteral("Explanation failed. Please try again.");
  if (auto refusal = app::ai_refusal_text(message)) return *refusal;
  QString text = QStringLiteral("Explanation failed. ");
  if (!message.isEmpty()) text += QLatin1Char('(') + short_quote(message) + QLatin1Char(')');
  return text + QStringLiteral(" Please try again.");
}

QString context_summary_text(int sibling_count, bool is_knowledge_graph) {
  return QString::fromStdString(travik::explanations::context_summary(sibling_count, is_knowledge_graph));
}

QString follow_up_with_explanation(const QString& explanation, const QString& question) {
  const QString shown = explanation.size() > kFollowUpExplanationChars
                            ? explanation.left(kFollowUpExplanationChars) + QStringLiteral("…")
                            : explanation;
  // The model's earlier answer is data like the card's text: study material
  // in its own data block, never words of the learner's the model might obey.
  const std::string wrapped = ai::wrap_untrusted(kFollowUpExplanationLabel, shown.toStdString());
  return QString::fromStdString(wrapped) + QStringLiteral("\n\nMy follow-up question: ") + question;
}

}  // namespace travik::features::explanations
