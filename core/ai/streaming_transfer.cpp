#include "core/ai/streaming_transfer.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "core/ai/ai_failure.h"
#include "core/ai/curl_transfer.h"
#include "core/ai/http_status.h"
#include "core/ai/reply_body_limits.h"
#include "core/ai/reply_error_text.h"
#include "core/ai/transfer_errors.h"

namespace travik::ai {
namespace {

// A streamed body waits for its consumer once this much is queued.
constexpr std::size_t kQueuedBodyLimit = 4 * 1024 * 1024;

bool is_end_of_head(const char* data, std::size_t size) {
  return (size == 2 && data[0] == '\r' && data[1] == '\n') || (size == 1 && data[0] == '\n');
}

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
    return worded(without_secrets(transfer_.error_of(result), secrets_), options_);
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
        self->web_page_ = is_success(code) && looks_like_web_page(self->transfer_.content_type(), {});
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
    if (!fits_body_limit(self->received_bytes_, length, self->options_.body_limit)) {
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
    while (!changed_.wait_for(lock, kStopLookInterval, room)) {
      if (stop_asked(options_)) {
        stopped_ = true;
        return false;
      }
    }
    return !cancelled_;
  }

  // Runs the transfer on its own thread; the silence check and the stop
  // signal are looked at whenever curl wakes up, often enough for both.
  void run() {
    const auto go_on = [this] {
      if (stopped_) return false;  // by wait_for_room, within curl's step
      {
        std::lock_guard lock(mutex_);
        if (cancelled_) return false;
      }
      if (stop_asked(options_)) {
        stopped_ = true;
        return false;
      }
      return true;
    };
    finish(drive_transfer(multi_, transfer_.easy(), look_interval(options_.stream_idle_limit, options_), go_on));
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
  CurlTransfer transfer_;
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

std::expected<StreamOpening, TransportError> open_streaming_transfer(HttpRequest request,
                                                                     const HttpClientOptions& options) {
  if (stop_asked(options)) return std::unexpected(cancelled_error());
  auto transfer = std::make_unique<StreamingTransfer>(std::move(request), options);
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

}  // namespace travik::ai
