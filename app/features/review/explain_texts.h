// The texts the explanation overlay shows for a failure.
#pragma once

#include <QString>

#include "core/facade/ffi_error.h"

namespace travik::features::review {

// A failed explanation request, in words the learner can act on: the local
// model server not running, a model error, or the core's own message for
// a card that is not found or a request it refused.
QString explanation_error_text(const facade::FfiError& error);

// A stream that failed after it started: "Explanation failed. (<message>)
// Please try again."; without a message the brackets are left out.
QString stream_failure_text(const QString& message);

// Appended to the text of a stream the learner stopped.
inline constexpr const char* kCancelledMarker = "\n\n(cancelled)";

}  // namespace travik::features::review
