// The texts the explanation overlay shows for a failure.
#pragma once

#include <QString>

#include "core/facade/ffi_error.h"

namespace travik::features::explanations {

// A failed explanation request, in words the learner can act on: the local
// model server not running (its refusal as the server words it, or as our
// transfer reports it: "AI provider: Ollama request failed: ..."), a model
// error, or the core's own message for a card that is not found or a
// request it refused.
QString explanation_error_text(const facade::FfiError& error);

// Whether a core message says the model server could not be reached.
bool is_connection_failure(const QString& message);

// contextSummary for QML.
QString context_summary_text(int sibling_count, bool is_knowledge_graph);

// A stream that failed after it started: "Explanation failed. (<message>)
// Please try again.", the message cut at kStreamFailureQuoteChars with
// "…"; without a message the brackets are left out. A model server that
// could not be reached reads as it does for a request, and one that
// refused with an HTTP error in the shared words of ai_refusal_text. A
// message quoting the gateway's reply shows no detail: "Explanation
// failed. Please try again." (the detail goes to the log).
QString stream_failure_text(const QString& message);
inline constexpr qsizetype kStreamFailureQuoteChars = 200;

// A failed fix of a card: "Could not reach the AI provider. ..." for a
// model server or the gateway that could not be reached, the core's message for a card
// not found or a request refused, else "Remediation failed. ...".
QString remediation_error_text(const facade::FfiError& error);
// A failed deck audit.
QString audit_error_text(const facade::FfiError& error);

// A follow-up question as it goes to the model while the conversation does
// not hold the explanation yet: the explanation it asks about (its first
// kFollowUpExplanationChars characters when longer) in a data block labelled
// kFollowUpExplanationLabel, as untrusted as the card's own text, then the
// question.
inline constexpr int kFollowUpExplanationChars = 16 * 1024;
inline constexpr const char* kFollowUpExplanationLabel = "The explanation you gave earlier";
QString follow_up_with_explanation(const QString& explanation, const QString& question);

// Appended to the text of a stream the learner stopped.
inline constexpr const char* kCancelledMarker = "\n\n_(cancelled)_";

}  // namespace travik::features::explanations
