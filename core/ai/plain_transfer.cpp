#include "core/ai/plain_transfer.h"

#include "core/ai/ai_failure.h"
#include "core/ai/curl_transfer.h"
#include "core/ai/http_status.h"
#include "core/ai/reply_body_limits.h"
#include "core/ai/reply_error_text.h"
#include "core/ai/transfer_errors.h"

namespace travik::ai {
namespace {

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

// One plain request, from its start to its response.
class PlainTransfer {
 public:
  PlainTransfer(const HttpRequest& request, const HttpClientOptions& options)
      : options_(options), secrets_(request_secrets(request)), transfer_(request, options, TransferKind::plain) {}

  std::expected<HttpResponse, TransportError> run() {
    if (transfer_.easy() == nullptr) return std::unexpected(TransportError{"Failed to create HTTP client"});
    if (stop_asked(options_)) return std::unexpected(cancelled_error());
    curl_easy_setopt(transfer_.easy(), CURLOPT_WRITEFUNCTION, &PlainTransfer::on_body);
    curl_easy_setopt(transfer_.easy(), CURLOPT_WRITEDATA, this);
    result_ = drive();
    if (stopped_) return std::unexpected(cancelled_error());
    if (transfer_.response_code() == 0) return std::unexpected(failure());
    return response();
  }

 private:
  // Returning less than the length given stops the transfer.
  static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* self = static_cast<PlainTransfer*>(user);
    const std::size_t length = size * count;
    if (!is_success(self->transfer_.response_code())) {
      if (collect_error_body(self->body_, data, length, error_read_limit(self->options_))) return length;
      self->error_cut_ = true;
      return 0;
    }
    if (!fits_body_limit(self->body_.size(), length, self->options_.body_limit)) {
      self->too_large_ = true;
      return 0;
    }
    self->body_.append(data, length);
    return length;
  }

  // Runs the transfer to its end on this thread, watching the silence limit
  // and the stop signal between curl's steps.
  CURLcode drive() {
    CURLM* multi = curl_multi_init();
    if (multi == nullptr) return CURLE_OUT_OF_MEMORY;
    auto last_activity = std::chrono::steady_clock::now();
    curl_off_t moved = 0;
    const auto go_on = [&] {
      if (stop_asked(options_)) {
        stopped_ = true;
        return false;
      }
      const auto now = std::chrono::steady_clock::now();
      if (const curl_off_t total = bytes_moved(transfer_.easy()); total != moved) {
        moved = total;
        last_activity = now;
      } else if (options_.idle_limit && now - last_activity >= *options_.idle_limit) {
        went_silent_ = true;
        return false;
      }
      return true;
    };
    const CURLcode result =
        drive_transfer(multi, transfer_.easy(), look_interval(options_.idle_limit, options_), go_on);
    curl_multi_cleanup(multi);
    return result;
  }

  // Why the transfer got no answer, or no whole body.
  TransportError failure() const {
    return worded(
        went_silent_ ? silence_error(*options_.idle_limit) : without_secrets(transfer_.error_of(result_), secrets_),
        options_);
  }

  HttpResponse response() {
    HttpResponse response;
    response.status = transfer_.response_code();
    if (!is_success(response.status)) {
      response.body =
          body_excerpt(redact_secrets(std::move(body_), secrets_), options_.error_excerpt_bytes, error_cut_);
      if (result_ != CURLE_OK && !error_cut_) response.body_error = failure();
    } else if (too_large_) {
      response.body_error = body_too_large(options_);
    } else if (looks_like_web_page(transfer_.content_type(), body_)) {
      response.body_error = web_page_error();
    } else {
      response.body = std::move(body_);
      if (result_ != CURLE_OK) response.body_error = failure();
    }
    return response;
  }

  const HttpClientOptions& options_;
  const std::vector<std::string> secrets_;
  CurlTransfer transfer_;
  CURLcode result_ = CURLE_OK;
  std::string body_;
  bool too_large_ = false;    // a 2xx body passed the limit
  bool error_cut_ = false;    // a failure's body was read only in part
  bool went_silent_ = false;  // ended by the silence limit
  bool stopped_ = false;      // ended by the stop signal
};

}  // namespace

std::expected<HttpResponse, TransportError> plain_transfer(const HttpRequest& request,
                                                           const HttpClientOptions& options) {
  return PlainTransfer(request, options).run();
}

}  // namespace travik::ai
