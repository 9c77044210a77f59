// The learner's words for a failed model call: the tutor chat, explanations
// and card generation show the same sentence for the same cause (a server
// not reachable, a model that stopped answering, an answer broken off, a web
// page, a refused model), whatever the error text gathered on its way.
#pragma once

#include <QString>
#include <optional>

namespace travik::app {

// The cause's sentence when the error text names one; none otherwise.
std::optional<QString> ai_failure_text(const QString& error);

// The sentence for a model call the server refused with an HTTP error (the
// facade's message for the core's AI provider failures, alone or in its
// display text, a stream's failure text, or a card generation step's
// failure naming its model call's, carrying the status): "The AI server
// answered with an error (<status>). Try again in a moment.", none of the
// server's body quoted.
// None for any other failure.
std::optional<QString> ai_refusal_text(const QString& error);

// The sentence for a failed model call (the facade's message for the core's
// AI provider failures, alone or in its display text): its cause's when the
// text names one,
// else that the server answered with an error (with the HTTP status the text
// carries) or an answer that could not be used. None for any other failure,
// a database one included.
std::optional<QString> ai_call_failure_text(const QString& error);

}  // namespace travik::app
