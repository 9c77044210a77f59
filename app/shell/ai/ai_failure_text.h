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

}  // namespace travik::app
