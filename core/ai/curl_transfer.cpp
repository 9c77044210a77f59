/*
 * Wraps a libcurl transfer from set-up to result. CurlTransfer configures an easy handle from a
 * request it owns; drive_transfer then runs that handle on a multi handle, asking its owner
 * between steps whether to go on. The resulting code can be passed to error_of, which reads the
 * same object's error buffer, so the CurlTransfer has to outlive the drive.
 */
#include "core/ai/curl_transfer.h"

#include <algorithm>
#include <mutex>

namespace travik::ai {

void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlTransfer::CurlTransfer(HttpRequest request, const HttpClientOptions& options, TransferKind kind)
    : request_(std::move(request)) {
  init_curl_once();
  easy_ = curl_easy_init();
  // Without a handle nothing is configured; callers have to test easy() for null before using the
  // transfer.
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
    // curl does not copy the body, so it must stay in request_ until the transfer is over. The
    // explicit size lets the body contain zero bytes.
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, request_.body.data());
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
  } else {
    curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
  }
  const auto deadline = kind == TransferKind::plain ? options.total_deadline : options.stream_total_cap;
  // Without a deadline the option stays unset, and curl puts no limit on the total time.
  if (deadline) curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, static_cast<long>(deadline->count()));
}

CurlTransfer::~CurlTransfer() {
  // The handle goes first because it still refers to the header list. Freeing a null list is
  // allowed, which covers a failed set-up.
  if (easy_ != nullptr) curl_easy_cleanup(easy_);
  curl_slist_free_all(headers_);
}

int CurlTransfer::response_code() const {
  long code = 0;
  curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &code);
  return static_cast<int>(code);
}

std::string CurlTransfer::content_type() const {
  const char* type = nullptr;
  curl_easy_getinfo(easy_, CURLINFO_CONTENT_TYPE, &type);
  // The string belongs to the easy handle, so it is copied before the handle can be reused or
  // freed.
  return type == nullptr ? std::string() : std::string(type);
}

TransportError CurlTransfer::error_of(CURLcode code) const {
  TransportError error;
  error.text = error_buffer_[0] != '\0' ? std::string(error_buffer_.data()) : std::string(curl_easy_strerror(code));
  error.timeout = code == CURLE_OPERATION_TIMEDOUT;
  // Failed name resolution, TLS handshakes and certificate checks count as connection failures
  // too.
  error.connect = code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST ||
                  code == CURLE_COULDNT_RESOLVE_PROXY || code == CURLE_SSL_CONNECT_ERROR ||
                  code == CURLE_PEER_FAILED_VERIFICATION;
  return error;
}

bool stop_asked(const HttpClientOptions& options) { return options.stop && options.stop->stopped(); }

std::chrono::milliseconds look_interval(const std::optional<std::chrono::milliseconds>& silence_limit,
                                        const HttpClientOptions& options) {
  using std::chrono::milliseconds;
  constexpr milliseconds kLongest{1000};
  constexpr milliseconds kShortest{10};
  milliseconds interval = kLongest;
  // A limit of 200 ms gives 50 ms, 20 ms is raised from 5 to 10, and 10 s is cut from 2500 to
  // 1000.
  if (silence_limit) interval = std::clamp(*silence_limit / 4, kShortest, kLongest);
  if (options.stop) interval = std::min(interval, kStopLookInterval);
  return interval;
}

CURLcode drive_transfer(CURLM* multi, CURL* easy, std::chrono::milliseconds interval,
                        const std::function<bool()>& go_on) {
  curl_multi_add_handle(multi, easy);
  int running = 1;
  // The order matters: go_on is not asked once the transfer has ended, so a late stop cannot
  // discard a finished result.
  while (curl_multi_perform(multi, &running) == CURLM_OK && running > 0 && go_on()) {
    curl_multi_poll(multi, nullptr, 0, static_cast<int>(interval.count()), nullptr);
  }
  // This value stands unless curl reports the transfer done, so it also covers a failing
  // curl_multi_perform.
  CURLcode result = CURLE_ABORTED_BY_CALLBACK;
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
    if (message->msg == CURLMSG_DONE) result = message->data.result;
  }
  // Removal comes after the messages are read, since their data does not outlive it.
  curl_multi_remove_handle(multi, easy);
  return result;
}

}  // namespace travik::ai
