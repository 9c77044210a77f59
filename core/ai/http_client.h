// The HTTP client of the providers, over libcurl. A plain request reads the
// whole answer on the calling thread; a streamed request runs its transfer
// on a thread of its own and hands the body over as a BodySource.
#pragma once

#include <chrono>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/ai/body_source.h"

namespace travik::ai {

struct HttpRequest {
  std::string method = "POST";  // "GET" or "POST"
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

// A request that got no answer (or whose body broke off).
struct TransportError {
  std::string text;
  bool timeout = false;  // the deadline passed
  bool connect = false;  // no connection could be made
};

struct HttpResponse {
  int status = 0;
  std::string body;
  std::optional<TransportError> body_error;  // the body could not be read to its end
};

// The answer head of a streamed request: for a 2xx status the body source;
// for any other status the whole body text (empty when it could not be read).
struct StreamOpening {
  int status = 0;
  std::string error_body;
  std::unique_ptr<BodySource> body;
};

struct HttpClientOptions {
  // From the start of connecting until the body has been read to its end,
  // streamed bodies included. Absent: no deadline.
  std::optional<std::chrono::milliseconds> total_deadline;
};

class HttpClient {
 public:
  explicit HttpClient(HttpClientOptions options = {});

  std::expected<HttpResponse, TransportError> send(const HttpRequest& request) const;
  std::expected<StreamOpening, TransportError> open_stream(HttpRequest request) const;

  const HttpClientOptions& options() const { return options_; }

 private:
  HttpClientOptions options_;
};

// Whether a secret may be sent to this URL: only over https, or over http
// to a loopback address. A URL that does not parse gives true (sending it
// fails before anything leaves the machine).
bool secret_may_travel_to(const std::string& url);

// "scheme://host[:port]" of a URL, for messages; the URL itself when it
// does not parse.
std::string url_origin(const std::string& url);

}  // namespace travik::ai
