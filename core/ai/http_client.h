// The HTTP client of the providers, over libcurl. A plain request reads the
// whole answer on the calling thread (plain_transfer.h); a streamed request
// runs its transfer on a thread of its own and hands the body over as a
// BodySource (streaming_transfer.h). Neither sends anything to a URL the
// client refuses (url_rules.h).
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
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
  bool timeout = false;    // the deadline or the silence limit passed
  bool connect = false;    // no connection could be made
  bool cancelled = false;  // stopped by its StopSignal
};

// Shared by the caller and the clients of one operation: once stopped, a
// request under way, plain or streamed, is ended (its connection closed)
// within a few tens of milliseconds, and one not yet begun fails at once,
// both as cancelled. A signal made under a parent (one call's stop under
// the stop of every call) counts as stopped once either is.
class StopSignal {
 public:
  StopSignal() = default;
  explicit StopSignal(std::shared_ptr<const StopSignal> parent) : parent_(std::move(parent)) {}

  void stop() { stopped_.store(true); }
  bool stopped() const { return stopped_.load() || (parent_ && parent_->stopped()); }

 private:
  std::atomic<bool> stopped_{false};
  const std::shared_ptr<const StopSignal> parent_;
};

// For a 2xx status the whole body. For any other status an excerpt of at
// most `error_excerpt_bytes` (see HttpClientOptions) ending in "…" when cut,
// with the request's secrets replaced (reply_error_text.h): it is meant for
// error texts. Transport error texts are cleaned of secrets the same way.
struct HttpResponse {
  int status = 0;
  std::string body;
  // The body could not be read to its end, or a 2xx body passed `body_limit`
  // (then the text is "reply body exceeds N bytes" and `body` is empty).
  std::optional<TransportError> body_error;
};

// The answer head of a streamed request: for a 2xx status the body source;
// for any other status the body's excerpt as above (empty when it could not
// be read).
struct StreamOpening {
  int status = 0;
  std::string error_body;
  std::unique_ptr<BodySource> body;
};

// A plain provider request ends within this time, its body included.
inline constexpr std::chrono::milliseconds kProviderDeadline{60'000};
// A streamed answer may take as long as the model keeps writing: it ends
// after this long without a byte (before or after the answer head)...
inline constexpr std::chrono::milliseconds kStreamIdleLimit{60'000};
// ...and in any case after this long.
inline constexpr std::chrono::milliseconds kStreamTotalCap{30 * 60'000};
// The local model server stands in for a model on this computer, which on
// a plain machine may load for minutes before its first word: its requests
// end only after this long without a byte, never at a total deadline.
inline constexpr std::chrono::milliseconds kLocalModelSilence{5 * 60'000};
// The most a 2xx reply may carry, whole or streamed: 16 MiB.
inline constexpr std::size_t kReplyBodyLimit = 16'777'216;
// The most of a failure's body an error text shows.
inline constexpr std::size_t kErrorExcerptBytes = 400;

struct HttpClientOptions {
  // A plain request: from the start of connecting until the body has been
  // read to its end. Absent: no deadline.
  std::optional<std::chrono::milliseconds> total_deadline = kProviderDeadline;
  // A plain request: the longest silence (no byte received or sent) before
  // it ends with a timeout error. Absent: no limit.
  std::optional<std::chrono::milliseconds> idle_limit;
  // A streamed request: the longest silence (no byte received or sent), and
  // the longest transfer from the start of connecting to the body's end.
  // Absent: no limit. Either ends the stream with a timeout error.
  std::optional<std::chrono::milliseconds> stream_idle_limit = kStreamIdleLimit;
  std::optional<std::chrono::milliseconds> stream_total_cap = kStreamTotalCap;
  // Bytes of a 2xx body (all chunks of a streamed one) before the transfer
  // is stopped with "reply body exceeds N bytes".
  std::size_t body_limit = kReplyBodyLimit;
  std::size_t error_excerpt_bytes = kErrorExcerptBytes;
  // The silence limit local_model_options() gives.
  std::chrono::milliseconds local_model_silence = kLocalModelSilence;
  // Absent: the requests run to their limits.
  std::shared_ptr<const StopSignal> stop;
  // The server is the local model server (error texts say so).
  bool local_model = false;
};

// The options of the local model server: no total deadline on a plain
// request or a stream, both bounded by `local_model_silence` instead.
HttpClientOptions local_model_options(HttpClientOptions options);
// The options of the hosted gateway: a plain request has no total deadline
// and is bounded by the streams' silence limit.
HttpClientOptions gateway_options(HttpClientOptions options);

// The transport error text of a 2xx body stopped at `body_limit`.
std::string body_limit_text(std::size_t body_limit);

class HttpClient {
 public:
  explicit HttpClient(HttpClientOptions options = {});

  std::expected<HttpResponse, TransportError> send(const HttpRequest& request) const;
  std::expected<StreamOpening, TransportError> open_stream(HttpRequest request) const;

  const HttpClientOptions& options() const { return options_; }

 private:
  HttpClientOptions options_;
};

}  // namespace travik::ai
