// GatewayProvider: the hosted AI gateway. Routing has chosen the vendor and
// the token cap; the caller names the operation's intent and effort.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>

#include "core/ai/http_client.h"
#include "core/ai/provider.h"

namespace travik::ai {

inline constexpr const char* kGatewayAuthMissing = "Gateway auth missing: no Supabase JWT (sign-in required)";
inline constexpr const char* kGatewayAuthFailed = "Gateway auth failed (401)";

// A new access token after the gateway refused `refused` (the server's clock
// may run ahead of this computer's), or the text of why there is none.
using TokenRenewal = std::function<std::expected<std::string, std::string>(const std::string& refused)>;

class GatewayProvider final : public LlmProvider {
 public:
  // The client runs with gateway_options(): a plain call has no total
  // deadline, and a gateway silent past the limit ends the call.
  // A refused token is renewed through `renew` when one is given.
  GatewayProvider(std::string provider, std::uint32_t max_tokens, std::string intent,
                  std::optional<std::string> reasoning_effort, HttpClient client = HttpClient(),
                  TokenRenewal renew = {});

  Result<ChatResponse> chat(const ProviderConfig& config, std::span<const LlmMessage> messages) const override;
  Result<ChatResponse> chat_json(const ProviderConfig& config, std::span<const LlmMessage> messages) const override;
  Result<ChatStream> chat_stream(const ProviderConfig& config, std::span<const LlmMessage> messages) const override;
  Result<bool> health_check(const ProviderConfig& config) const override;
  Result<std::vector<std::string>> list_models(const ProviderConfig& config) const override;

  // The JSON body of a chat call (keys in the gateway's order).
  std::string request_body(const ProviderConfig& config, std::span<const LlmMessage> messages, bool json_mode,
                           bool stream) const;

 private:
  Result<ChatResponse> complete(const ProviderConfig& config, std::span<const LlmMessage> messages,
                                bool json_mode) const;

  std::string provider_;
  std::string intent_;
  std::optional<std::string> reasoning_effort_;
  HttpClient client_;
  TokenRenewal renew_;
  std::uint32_t max_tokens_;
};

// Reads a gateway chat answer strictly; the reader's message on failure.
std::expected<ChatResponse, std::string> parse_gateway_response(std::string_view body);

// The headers and checks shared with image generation: a JSON request to
// the gateway at `url` carrying `token`; the bearer token must be present
// and may only travel over https or to a loopback address.
HttpRequest gateway_request(const std::string& url, const std::string& token, std::string body);
std::optional<TravikError> gateway_auth_problem(const std::string& url, const std::optional<std::string>& token);

// Runs `exchange(token)`; when the gateway answers 401 and `renew` gives a
// new token, runs it once more with that one. The second answer stands
// whatever it is: one renewal per request at most, and a refused renewal
// leaves the first 401.
template <class Exchange>
auto exchange_renewing(const std::string& token, const TokenRenewal& renew, Exchange&& exchange) {
  auto answer = exchange(token);
  if (!answer || answer->status != 401 || !renew) return answer;
  auto renewed = renew(token);
  if (!renewed || renewed->empty()) return answer;
  return exchange(*renewed);
}

// The failure of a gateway exchange that did not end with a 2xx answer.
TravikError gateway_status_error(int status, const std::string& body);

}  // namespace travik::ai
