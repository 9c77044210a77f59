#include "core/ai/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "core/ai/ai_failure.h"
#include "core/ai/http_status.h"
#include "core/ai/reply_error_text.h"
#include "core/store/types/ascii_case.h"

namespace travik::ai {
namespace {

// A streamed body waits for its consumer once this much is queued.
constexpr std::size_t kQueuedBodyLimit = 4 * 1024 * 1024;

// A failure's body is read this far past the excerpt, so that a secret
// crossing the excerpt's end is still found whole and replaced.
constexpr std::size_t kSecretLookahead = 16 * 1024;

// How often a transfer with a stop signal looks at it: a stop is acted on
// within this time.
constexpr long kStopCheckMs = 40;

bool stop_asked(const HttpClientOptions& options) { return options.stop && options.stop->stopped(); }

std::size_t error_read_limit(const HttpClientOptions& options) {
  return options.error_excerpt_bytes + kSecretLookahead;
}

TransportError body_too_large(const HttpClientOptions& options) {
  return TransportError{body_limit_text(options.body_limit), false, false};
}

TransportError without_secrets(TransportError error, const std::vector<std::string>& secrets) {
  error.text = redact_secrets(std::move(error.text), secrets);
  return error;
}

// Appends to a failure's body up to the read limit; false once it is cut.
bool collect_error_body(std::string& body, const char* data, std::size_t length, std::size_t limit) {
  if (body.size() + length <= limit) {
    body.append(data, length);
    return true;
  }
  body.append(data, limit - std::min(limit, body.size()));
  return false;
}

void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

class CurlUrl {
 public:
  explicit CurlUrl(const std::string& url) : handle_(curl_url()) {
    ok_ = handle_ != nullptr && curl_url_set(handle_, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
  }
  ~CurlUrl() { curl_url_cleanup(handle_); }
  CurlUrl(const CurlUrl&) = delete;
  CurlUrl& operator=(const CurlUrl&) = delete;

  bool ok() const { return ok_; }
  std::string part(CURLUPart which) const {
    char* value = nullptr;
    if (curl_url_get(handle_, which, &value, 0) != CURLUE_OK || value == nullptr) return {};
    std::string out(value);
    curl_free(value);
    return out;
  }

 private:
  CURLU* handle_;
  bool ok_ = false;
};

bool is_loopback_host(const std::string& host) {
  const std::string name = ascii_lower(host);
  if (name == "localhost" || name == "[::1]" || name == "::1") return true;
  // 127.0.0.0/8 written as a dotted quad.
  unsigned a = 0, b = 0, c = 0, d = 0;
  char tail = 0;
  if (std::sscanf(name.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) == 4) {
    return a == 127 && b < 256 && c < 256 && d < 256;
  }
  return false;
}

TransportError transport_error(CURLcode code, const char* error_buffer) {
  TransportError error;
  error.text = (error_buffer != nullptr && *error_buffer != '\0') ? std::string(error_buffer)
                                                                  : std::string(curl_easy_strerror(code));
  error.timeout = code == CURLE_OPERATION_TIMEDOUT;
  error.connect = code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST ||
                  code == CURLE_COULDNT_RESOLVE_PROXY || code == CURLE_SSL_CONNECT_ERROR ||
                  code == CURLE_PEER_FAILED_VERIFICATION;
  return error;
}

// A plain transfer runs to the plain deadline; a streamed one to the
// stream's cap (its silence limit is watched by StreamingTransfer).
enum class TransferKind { plain, streamed };

// One transfer: the easy handle, its request headers and the request it
// was made from (which owns the body bytes curl reads).
class Transfer {
 public:
  Transfer(HttpRequest request, const HttpClientOptions& options, TransferKind kind) : request_(std::move(request)) {
    global_init();
    easy_ = curl_easy_init();
    if (easy_ == nullptr) return;
    for (const auto& [name, value] : request_.headers) {
      headers_ = curl_slist_append(headers_, (name + ": " + value).c_str());
    }
    // No "Expect: 100-continue" round trip for larger bodies.
    headers_ = curl_slist_append(headers_, "Expect:");
    curl_easy_setopt(easy_, CURLOPT_URL, request_.url.c_str());
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, error_buffer_.data());
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 0L);
    if (request_.method == "POST") {
      curl_easy_setopt(easy_, CURLOPT_POST, 1L);
      curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, request_.body.data());
      curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
    } else {
      curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
    }
    const auto deadline = kind == TransferKind::plain ? options.total_deadline : options.stream_total_cap;
    if (deadline) curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, static_cast<long>(deadline->count()));
  }
  ~Transfer() {
    if (easy_ != nullptr) curl_easy_cleanup(easy_);
    curl_slist_free_all(headers_);
  }
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  CURL* easy() const { return easy_; }
  const char* error_buffer() const { return error_buffer_.data(); }
  int response_code() const {
    long code = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &code);
    return static_cast<int>(code);
  }

 private:
  HttpRequest request_;
  CURL* easy_ = nullptr;
  curl_slist* headers_ = nullptr;
  std::array<char, CURL_ERROR_SIZE> error_buffer_{};
};

std::optional<TransportError> check_url(const std::string& url) {
  CurlUrl parsed(url);
  if (!parsed.ok()) return TransportError{"builder error: invalid URL \"" + url + "\"", false, false};
  const std::string scheme = ascii_lower(parsed.part(CURLUPART_SCHEME));
  if (scheme != "http" && scheme != "https") {
    return TransportError{"builder error: URL scheme is not allowed: \"" + url + "\"", false, false};
  }
  return std::nullopt;
}

TransportError silence_error(std::chrono::milliseconds limit) {
  return TransportError{"Operation timed out: nothing received for " + std::to_string(limit.count()) + " milliseconds",
                        true, false};
}

// The error with the learner's words for its cause in front.
TransportError worded(TransportError error, const HttpClientOptions& options) {
  if (error.cancelled) return error;
  AiFailure cause = AiFailure::CutOff;
  if (error.connect) cause = options.local_model ? AiFailure::LocalServerNotRunning : AiFailure::ServerUnreachable;
  if (error.timeout) cause = options.local_model ? AiFailure::LocalModelSilent : AiFailure::StoppedAnswering;
  error.text = with_failure_words(cause, error.text);
  return error;
}

TransportError web_page_error() { return TransportError{with_failure_words(AiFailure::WebPage, ""), false, false}; }

std::string content_type_of(CURL* easy) {
  const char* type = nullptr;
  curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &type);
  return type == nullptr ? std::string() : std::string(type);
}

TransportError cancelled_error() { return TransportError{"Request cancelled", false, false, true}; }

bool is_end_of_head(const char* data, std::size_t size) {
  return (size == 2 && data[0] == '\r' && data[1] == '\n') || (size == 1 && data[0] == '\n');
}

// ----- plain requests -----

struct CollectState {
  CURL* easy = nullptr;
  const HttpClientOptions* options = nullptr;
  std::string body;
  bool too_large = false;  // a 2xx body passed the limit
  bool error_cut = false;  // a failure's body was read only in part
};

// Returning less than the length given stops the transfer.
std::size_t collect_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* state = static_cast<CollectState*>(user);
  const std::size_t length = size * count;
  long code = 0;
  curl_easy_getinfo(state->easy, CURLINFO_RESPONSE_CODE, &code);
  if (!is_success(static_cast<int>(code))) {
    if (collect_error_body(state->body, data, length, error_read_limit(*state->options))) return length;
    state->error_cut = true;
    return 0;
  }
  if (length > state->options->body_limit - std::min(state->options->body_limit, state->body.size())) {
    state->too_large = true;
    return 0;
  }
  state->body.append(data, length);
  return length;
}

// Every byte of the transfer so far, both ways and the answer head included.
curl_off_t bytes_moved(CURL* easy) {
  curl_off_t received = 0;
  curl_off_t sent = 0;
  long head = 0;
  curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &received);
  curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &sent);
  curl_easy_getinfo(easy, CURLINFO_HEADER_SIZE, &head);
  return received + sent + head;
}

// How a plain transfer ended when it was not curl that ended it.
struct PlainEnding {
  bool went_silent = false;
  bool stopped = false;
};

// How long a plain transfer's loop sleeps between its checks: a stop signal
// is seen within this time, a silence limit to within a quarter of it.
int plain_wait_ms(const HttpClientOptions& options) {
  constexpr long kLongestWaitMs = 1000;
  long wait = kLongestWaitMs;
  if (options.idle_limit) wait = std::clamp(static_cast<long>(options.idle_limit->count() / 4), 10L, wait);
  if (options.stop) wait = std::min(wait, kStopCheckMs);
  return static_cast<int>(wait);
}

// Runs a plain transfer to its end on the calling thread, watching the
// silence limit and the stop signal between curl's steps. Leaving the loop
// early and removing the handle closes the connection.
CURLcode run_plain(CURL* easy, const HttpClientOptions& options, PlainEnding& ending) {
  CURLM* multi = curl_multi_init();
  if (multi == nullptr) return CURLE_OUT_OF_MEMORY;
  curl_multi_add_handle(multi, easy);
  auto last_activity = std::chrono::steady_clock::now();
  curl_off_t moved = 0;
  int running = 1;
  while (curl_multi_perform(multi, &running) == CURLM_OK && running > 0) {
    if (stop_asked(options)) {
      ending.stopped = true;
      break;
    }
    const auto now = std::chrono::steady_clock::now();
    if (const curl_off_t total = bytes_moved(easy); total != moved) {
      moved = total;
      last_activity = now;
    } else if (options.idle_limit && now - last_activity >= *options.idle_limit) {
      ending.went_silent = true;
      break;
    }
    curl_multi_poll(multi, nullptr, 0, plain_wait_ms(options), nullptr);
  }
  CURLcode result = CURLE_ABORTED_BY_CALLBACK;
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
    if (message->msg == CURLMSG_DONE) result = message->data.result;
  }
  curl_multi_remove_handle(multi, easy);
  curl_multi_cleanup(multi);
  return result;
}

// ----- streamed requests -----

// Shared between the transfer thread and the consumer.
class StreamingTransfer {
 public:
  StreamingTransfer(HttpRequest request, const HttpClientOptions& options)
      : options_(options),
        secrets_(request_secrets(request)),
        transfer_(std::move(request), options, TransferKind::streamed) {}

  ~StreamingTransfer() {
    cancel();
    if (thread_.joinable()) thread_.join();
    if (multi_ != nullptr) curl_multi_cleanup(multi_);
  }

  bool start() {
    multi_ = curl_multi_init();
    if (multi_ == nullptr || transfer_.easy() == nullptr) return false;
    CURL* easy = transfer_.easy();
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &StreamingTransfer::on_header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &StreamingTransfer::on_body);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    if (options_.stream_idle_limit) {
      curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
      curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &StreamingTransfer::on_progress);
      curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    }
    last_activity_ = std::chrono::steady_clock::now();
    curl_multi_add_handle(multi_, easy);
    thread_ = std::thread([this] { run(); });
    return true;
  }

  // Waits for the answer head: a transport failure, a finished non-2xx
  // answer, or a 2xx head whose body follows.
  void wait_for_head() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return head_ready_; });
  }

  void join() {
    if (thread_.joinable()) thread_.join();
  }

  std::optional<TransportError> failure() const { return failure_; }
  // A success head announcing a web page (read once the head is ready).
  bool web_page() const { return web_page_; }
  int status() const { return status_; }
  // The failure's body as an error text may show it.
  std::string take_error_excerpt() {
    return body_excerpt(redact_secrets(std::move(error_body_), secrets_), options_.error_excerpt_bytes, error_cut_);
  }

  BodyEvent next() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return cancelled_ || !events_.empty(); });
    if (cancelled_) return BodyEvent::end();
    BodyEvent event = std::move(events_.front());
    if (event.kind == BodyEvent::Kind::End) return event;  // keep End for later calls
    events_.pop_front();
    queued_bytes_ -= event.data.size();
    changed_.notify_all();
    return event;
  }

  void cancel() {
    {
      std::lock_guard lock(mutex_);
      cancelled_ = true;
    }
    changed_.notify_all();
    if (multi_ != nullptr) curl_multi_wakeup(multi_);
  }

 private:
  // The transfer's callbacks all run on its own thread, so the silence
  // bookkeeping needs no lock.
  static int on_progress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
    auto* self = static_cast<StreamingTransfer*>(user);
    const auto now = std::chrono::steady_clock::now();
    if (received != self->progress_received_ || sent != self->progress_sent_) {
      self->progress_received_ = received;
      self->progress_sent_ = sent;
      self->last_activity_ = now;
      return 0;
    }
    if (now - self->last_activity_ < *self->options_.stream_idle_limit) return 0;
    self->went_silent_ = true;
    return 1;  // stops the transfer with CURLE_ABORTED_BY_CALLBACK
  }

  TransportError failure_of(CURLcode result) const {
    if (went_silent_) return worded(silence_error(*options_.stream_idle_limit), options_);
    return worded(without_secrets(transport_error(result, transfer_.error_buffer()), secrets_), options_);
  }

  static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto* self = static_cast<StreamingTransfer*>(user);
    self->last_activity_ = std::chrono::steady_clock::now();
    if (is_end_of_head(data, size * count)) {
      const int code = self->transfer_.response_code();
      if (code >= 200) {
        std::lock_guard lock(self->mutex_);
        self->status_ = code;
        self->got_head_ = true;
        self->web_page_ = is_success(code) && looks_like_web_page(content_type_of(self->transfer_.easy()), {});
        if (is_success(code)) self->head_ready_ = true;
        self->changed_.notify_all();
      }
    }
    return size * count;
  }

  static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* self = static_cast<StreamingTransfer*>(user);
    const std::size_t length = size * count;
    self->last_activity_ = std::chrono::steady_clock::now();
    std::unique_lock lock(self->mutex_);
    if (self->cancelled_) return 0;
    if (!is_success(self->status_)) {
      if (collect_error_body(self->error_body_, data, length, error_read_limit(self->options_))) return length;
      self->error_cut_ = true;
      return 0;
    }
    if (length > self->options_.body_limit - std::min(self->options_.body_limit, self->received_bytes_)) {
      self->too_large_ = true;
      return 0;
    }
    self->received_bytes_ += length;
    if (!self->wait_for_room(lock)) return 0;
    // Time spent waiting for a slow reader is not the server's silence.
    self->last_activity_ = std::chrono::steady_clock::now();
    self->events_.push_back(BodyEvent::bytes(std::string(data, length)));
    self->queued_bytes_ += length;
    self->changed_.notify_all();
    return length;
  }

  // Waits (under `lock`) until the queue has room for more of the body;
  // false when the transfer is to end instead.
  bool wait_for_room(std::unique_lock<std::mutex>& lock) {
    const auto room = [this] { return cancelled_ || queued_bytes_ < kQueuedBodyLimit; };
    while (!changed_.wait_for(lock, std::chrono::milliseconds(kStopCheckMs), room)) {
      if (stop_asked(options_)) {
        stopped_ = true;
        return false;
      }
    }
    return !cancelled_;
  }

  // The silence check and the stop signal are looked at when curl wakes
  // up: often enough for both.
  int poll_wait_ms() const {
    constexpr long kLongestWaitMs = 1000;
    long wait = kLongestWaitMs;
    if (options_.stream_idle_limit) {
      wait = std::clamp(static_cast<long>(options_.stream_idle_limit->count() / 4), 10L, kLongestWaitMs);
    }
    if (options_.stop) wait = std::min(wait, kStopCheckMs);
    return static_cast<int>(wait);
  }

  void run() {
    int running = 1;
    while (running > 0 && !stopped_) {
      if (curl_multi_perform(multi_, &running) != CURLM_OK) break;
      if (running == 0) break;
      {
        std::lock_guard lock(mutex_);
        if (cancelled_) break;
      }
      if (stop_asked(options_)) {
        stopped_ = true;
        break;
      }
      curl_multi_poll(multi_, nullptr, 0, poll_wait_ms(), nullptr);
    }
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
      if (message->msg == CURLMSG_DONE) result = message->data.result;
    }
    curl_multi_remove_handle(multi_, transfer_.easy());
    finish(result);
  }

  void finish(CURLcode result) {
    std::lock_guard lock(mutex_);
    if (!got_head_) {
      failure_ = stopped_ ? cancelled_error() : failure_of(result);
    } else if (!is_success(status_)) {
      // An unreadable body counts as empty; one cut short on purpose does not.
      if (result != CURLE_OK && !error_cut_) error_body_.clear();
    } else {
      if (too_large_) {
        events_.push_back(BodyEvent::transport_error(body_too_large(options_).text));
      } else if (stopped_) {
        events_.push_back(BodyEvent::transport_error(cancelled_error().text));
      } else if (result != CURLE_OK && !cancelled_) {
        events_.push_back(BodyEvent::transport_error(failure_of(result).text));
      }
      events_.push_back(BodyEvent::end());
    }
    head_ready_ = true;
    changed_.notify_all();
  }

  const HttpClientOptions options_;
  const std::vector<std::string> secrets_;
  Transfer transfer_;
  CURLM* multi_ = nullptr;
  std::thread thread_;

  std::mutex mutex_;
  std::condition_variable changed_;
  bool head_ready_ = false;
  bool got_head_ = false;
  bool cancelled_ = false;
  int status_ = 0;
  std::optional<TransportError> failure_;
  std::string error_body_;
  std::deque<BodyEvent> events_;
  std::size_t queued_bytes_ = 0;
  std::size_t received_bytes_ = 0;
  bool too_large_ = false;
  bool error_cut_ = false;
  bool web_page_ = false;

  // Touched only on the transfer's thread.
  std::chrono::steady_clock::time_point last_activity_;
  curl_off_t progress_received_ = 0;
  curl_off_t progress_sent_ = 0;
  bool went_silent_ = false;  // read by finish(), on the same thread
  bool stopped_ = false;      // ended by the stop signal; likewise
};

class HttpBodySource final : public BodySource {
 public:
  explicit HttpBodySource(std::unique_ptr<StreamingTransfer> transfer) : transfer_(std::move(transfer)) {}
  BodyEvent next() override { return transfer_->next(); }
  void cancel() override { transfer_->cancel(); }

 private:
  std::unique_ptr<StreamingTransfer> transfer_;
};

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
  options.idle_limit = options.stream_idle_limit;
  return options;
}

HttpClient::HttpClient(HttpClientOptions options) : options_(options) { global_init(); }

std::expected<HttpResponse, TransportError> HttpClient::send(const HttpRequest& request) const {
  const std::vector<std::string> secrets = request_secrets(request);
  if (auto invalid = check_url(request.url)) return std::unexpected(without_secrets(*invalid, secrets));
  Transfer transfer(request, options_, TransferKind::plain);
  if (transfer.easy() == nullptr) return std::unexpected(TransportError{"Failed to create HTTP client"});
  if (stop_asked(options_)) return std::unexpected(cancelled_error());
  CollectState state{transfer.easy(), &options_};
  curl_easy_setopt(transfer.easy(), CURLOPT_WRITEFUNCTION, &collect_body);
  curl_easy_setopt(transfer.easy(), CURLOPT_WRITEDATA, &state);
  PlainEnding ending;
  const CURLcode result = run_plain(transfer.easy(), options_, ending);
  if (ending.stopped) return std::unexpected(cancelled_error());
  const int status = transfer.response_code();
  const auto failure = [&] {
    return worded(ending.went_silent ? silence_error(*options_.idle_limit)
                                     : without_secrets(transport_error(result, transfer.error_buffer()), secrets),
                  options_);
  };
  if (status == 0) return std::unexpected(failure());
  HttpResponse response;
  response.status = status;
  if (!is_success(status)) {
    response.body =
        body_excerpt(redact_secrets(std::move(state.body), secrets), options_.error_excerpt_bytes, state.error_cut);
    if (result != CURLE_OK && !state.error_cut) response.body_error = failure();
  } else if (state.too_large) {
    response.body_error = body_too_large(options_);
  } else if (looks_like_web_page(content_type_of(transfer.easy()), state.body)) {
    response.body_error = web_page_error();
  } else {
    response.body = std::move(state.body);
    if (result != CURLE_OK) response.body_error = failure();
  }
  return response;
}

std::expected<StreamOpening, TransportError> HttpClient::open_stream(HttpRequest request) const {
  if (auto invalid = check_url(request.url)) {
    return std::unexpected(without_secrets(*invalid, request_secrets(request)));
  }
  if (stop_asked(options_)) return std::unexpected(cancelled_error());
  auto transfer = std::make_unique<StreamingTransfer>(std::move(request), options_);
  if (!transfer->start()) return std::unexpected(TransportError{"Failed to create HTTP client"});
  transfer->wait_for_head();
  if (auto failure = transfer->failure()) {
    transfer->join();
    return std::unexpected(*failure);
  }
  StreamOpening opening;
  opening.status = transfer->status();
  if (!is_success(opening.status)) {
    transfer->join();
    opening.error_body = transfer->take_error_excerpt();
    return opening;
  }
  if (transfer->web_page()) return std::unexpected(web_page_error());  // the transfer ends with it
  opening.body = std::make_unique<HttpBodySource>(std::move(transfer));
  return opening;
}

bool secret_may_travel_to(const std::string& url) {
  CurlUrl parsed(url);
  if (!parsed.ok()) return true;
  const std::string scheme = ascii_lower(parsed.part(CURLUPART_SCHEME));
  if (scheme == "https") return true;
  return scheme == "http" && is_loopback_host(parsed.part(CURLUPART_HOST));
}

std::string url_origin(const std::string& url) {
  CurlUrl parsed(url);
  if (!parsed.ok()) return url;
  std::string origin = parsed.part(CURLUPART_SCHEME) + "://" + parsed.part(CURLUPART_HOST);
  const std::string port = parsed.part(CURLUPART_PORT);
  if (!port.empty()) origin += ":" + port;
  return origin;
}

}  // namespace travik::ai
