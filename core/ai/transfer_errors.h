// The transport errors both transfers give beyond curl's own, and the two
// steps every error takes before it leaves the client: the request's secrets
// replaced, the learner's words for its cause put in front.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "core/ai/http_client.h"

namespace travik::ai {

// "Request cancelled", marked cancelled: the stop signal ended the request.
TransportError cancelled_error();

// "Operation timed out: nothing received for <limit> milliseconds", marked
// a timeout: the silence limit passed.
TransportError silence_error(std::chrono::milliseconds limit);

// A 2xx body passed `options.body_limit` (its text: body_limit_text).
TransportError body_too_large(const HttpClientOptions& options);

// A success status whose body is a web page rather than the server's answer
// (a sign-in page between the machine and the internet), in the learner's
// words.
TransportError web_page_error();

// The error with every one of `secrets` in its text replaced
// (reply_error_text.h).
TransportError without_secrets(TransportError error, const std::vector<std::string>& secrets);

// The error with the learner's words for its cause in front (ai_failure.h):
// no connection, silence past the limit, or else an answer cut off; for the
// local model server (`options.local_model`) the words that name it. A
// cancelled error stays as it is.
TransportError worded(TransportError error, const HttpClientOptions& options);

}  // namespace travik::ai
