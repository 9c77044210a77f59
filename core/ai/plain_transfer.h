// A plain request: sent once and its whole answer read on the calling
// thread, within the options' total deadline and silence limit, ended
// early by their stop signal.
#pragma once

#include <expected>

#include "core/ai/http_client.h"

namespace travik::ai {

// Sends `request`, whose URL the client allows (url_rules.h), and reads
// the answer as HttpResponse describes it. No answer head (no connection,
// the deadline or the silence passed first) is a TransportError in the
// learner's words; so is a body that broke off, as the response's
// body_error beside the part that came. A stop, before or during the
// transfer, gives cancelled_error(); a 2xx body that is a web page, the
// response's web_page_error() and no body.
std::expected<HttpResponse, TransportError> plain_transfer(const HttpRequest& request,
                                                           const HttpClientOptions& options);

}  // namespace travik::ai
