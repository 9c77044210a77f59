/*
 * Builds the transport errors that do not come from curl and rewrites error texts. An error is
 * taken by value, changed and handed back, so the caller's copy stays as it was unless moved in.
 */
#include "core/ai/transfer_errors.h"

#include "core/ai/ai_failure.h"
#include "core/ai/reply_error_text.h"

namespace travik::ai {

TransportError cancelled_error() { return TransportError{"Request cancelled", false, false, true}; }

TransportError silence_error(std::chrono::milliseconds limit) {
  return TransportError{"Operation timed out: nothing received for " + std::to_string(limit.count()) + " milliseconds",
                        true, false};
}

TransportError body_too_large(const HttpClientOptions& options) {
  return TransportError{body_limit_text(options.body_limit), false, false};
}

TransportError web_page_error() { return TransportError{with_failure_words(AiFailure::WebPage, ""), false, false}; }

TransportError without_secrets(TransportError error, const std::vector<std::string>& secrets) {
  error.text = redact_secrets(std::move(error.text), secrets);
  return error;
}

TransportError worded(TransportError error, const HttpClientOptions& options) {
  if (error.cancelled) return error;
  AiFailure cause = AiFailure::CutOff;
  if (error.connect) cause = options.local_model ? AiFailure::LocalServerNotRunning : AiFailure::ServerUnreachable;
  // Tested after `connect`, so an error marked both ways, such as a connection attempt that timed
  // out, gets the words for silence. With neither mark it stays CutOff.
  if (error.timeout) cause = options.local_model ? AiFailure::LocalModelSilent : AiFailure::StoppedAnswering;
  error.text = with_failure_words(cause, error.text);
  return error;
}

}  // namespace travik::ai
