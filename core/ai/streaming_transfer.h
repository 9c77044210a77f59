// A streamed request: its transfer runs on a thread of its own, which hands
// the answer head over as soon as it has come and then the body as it
// arrives. The body waits for its reader once 4 MiB are queued unread, so a
// slow reader slows the server rather than filling the memory.
#pragma once

#include <expected>

#include "core/ai/http_client.h"

namespace travik::ai {

// Sends `request`, whose URL the client allows (url_rules.h), and waits for
// the answer head. No head (no connection, the silence limit or the cap
// passed first) is a TransportError in the learner's words; a stop before
// or during the wait gives cancelled_error(), and a 2xx head announcing a
// web page web_page_error(). A 2xx head gives the body as a BodySource whose
// transfer runs on until its end, the options' silence limit or total cap,
// the body limit, a stop or the source's cancel (or destruction): each but
// the end and the cancel is a transport error event before its End. Any
// other status gives the failure's excerpt, its transfer over.
std::expected<StreamOpening, TransportError> open_streaming_transfer(HttpRequest request,
                                                                     const HttpClientOptions& options);

}  // namespace travik::ai
