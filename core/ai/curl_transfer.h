// What the plain and the streamed transfer share over libcurl: the easy
// handle made from a request, the loop that drives it while its owner wants
// it to go on, and how often that loop looks up from curl's work.
#pragma once

#include <curl/curl.h>

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "core/ai/http_client.h"

namespace travik::ai {

// curl's process-wide set-up, done once, by whichever thread asks first.
void init_curl_once();

// A plain transfer runs to the plain deadline; a streamed one to the
// stream's cap (its silence limit is watched by its own callbacks).
enum class TransferKind { plain, streamed };

// One transfer's easy handle, set up for `request`: its headers (without the
// "Expect: 100-continue" round trip), http and https only, no redirects
// followed, signals left alone, and the deadline `kind` takes from
// `options`. Owns the request, whose body curl reads from it. easy() is null
// when curl could not make a handle.
class CurlTransfer {
 public:
  CurlTransfer(HttpRequest request, const HttpClientOptions& options, TransferKind kind);
  ~CurlTransfer();
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  CURL* easy() const { return easy_; }
  // The answer's status; 0 while no head has come.
  int response_code() const;
  // The answer's Content-Type; empty when it named none.
  std::string content_type() const;
  // How curl ended the transfer, in curl's own words (its error buffer's
  // text when it wrote one), a timeout or a failed connection marked so.
  TransportError error_of(CURLcode code) const;

 private:
  HttpRequest request_;
  CURL* easy_ = nullptr;
  curl_slist* headers_ = nullptr;
  std::array<char, CURL_ERROR_SIZE> error_buffer_{};
};

// Whether the options' stop signal has been given.
bool stop_asked(const HttpClientOptions& options);

// How often a transfer with a stop signal looks at it, whatever it waits
// for: a stop is acted on within this time.
inline constexpr std::chrono::milliseconds kStopLookInterval{40};

// The longest a transfer's loop sleeps between two looks at its transfer:
// a quarter of `silence_limit` (from 10 ms to 1 s; 1 s without a limit), and
// with a stop signal in the options at most kStopLookInterval.
std::chrono::milliseconds look_interval(const std::optional<std::chrono::milliseconds>& silence_limit,
                                        const HttpClientOptions& options);

// Runs `easy` on `multi`, on the calling thread, until the transfer ends or
// `go_on` (asked between curl's steps) answers false, sleeping at most
// `interval` between steps. The handle is then removed from `multi`, which
// closes a connection still open. curl's result, or CURLE_ABORTED_BY_CALLBACK
// when `go_on` ended it.
CURLcode drive_transfer(CURLM* multi, CURL* easy, std::chrono::milliseconds interval,
                        const std::function<bool()>& go_on);

}  // namespace travik::ai
