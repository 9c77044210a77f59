/*
 * Puts the URL check in front of both kinds of transfer and derives the time limits for the local
 * model server and the gateway. A client keeps its own copy of the options and passes them to each
 * transfer, so limits must be settled before it is built.
 */
#include "core/ai/http_client.h"

#include "core/ai/curl_transfer.h"
#include "core/ai/plain_transfer.h"
#include "core/ai/reply_error_text.h"
#include "core/ai/streaming_transfer.h"
#include "core/ai/transfer_errors.h"
#include "core/ai/url_rules.h"

namespace travik::ai {
namespace {

// Why nothing is sent for `request`, its secrets replaced; nothing when its
// URL is allowed.
std::optional<TransportError> refusal_of(const HttpRequest& request) {
  const std::optional<std::string> refusal = url_refusal(request.url);
  if (!refusal) return std::nullopt;
  // Neither flag is set: a refused URL is no timeout and no failed connection.
  return without_secrets(TransportError{*refusal, false, false}, request_secrets(request));
}

}  // namespace

std::string body_limit_text(std::size_t body_limit) {
  return "reply body exceeds " + std::to_string(body_limit) + " bytes";
}

HttpClientOptions local_model_options(HttpClientOptions options) {
  options.total_deadline.reset();
  options.stream_total_cap.reset();
  options.idle_limit = options.local_model_silence;
  options.stream_idle_limit = options.local_model_silence;
  options.local_model = true;
  return options;
}

HttpClientOptions gateway_options(HttpClientOptions options) {
  options.total_deadline.reset();
  // With the defaults, a plain call may run past 60 seconds but ends after 60 seconds of silence.
  // If the stream limit is absent, plain calls have no silence limit either.
  options.idle_limit = options.stream_idle_limit;
  return options;
}

// libcurl needs its global setup before the first transfer, so constructing a client takes care of
// it.
HttpClient::HttpClient(HttpClientOptions options) : options_(options) { init_curl_once(); }

std::expected<HttpResponse, TransportError> HttpClient::send(const HttpRequest& request) const {
  if (auto refused = refusal_of(request)) return std::unexpected(*refused);
  return plain_transfer(request, options_);
}

std::expected<StreamOpening, TransportError> HttpClient::open_stream(HttpRequest request) const {
  if (auto refused = refusal_of(request)) return std::unexpected(*refused);
  return open_streaming_transfer(std::move(request), options_);
}

}  // namespace travik::ai
