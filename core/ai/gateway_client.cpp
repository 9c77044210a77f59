/*
 * Sends chat requests to the gateway as JSON and turns the replies into a ChatResponse or a
 * FramedStream. The plain and JSON-mode chats share complete(); the streaming one takes the same
 * path but opens a stream instead of reading a whole reply. Each first checks that the token may
 * be sent, builds the body once, runs the exchange with the renewal callback, and then judges
 * transport failure before status. The reply parser is strict and names the first bad field.
 */
#include "core/ai/gateway_client.h"

#include <limits>

#include "core/ai/http_status.h"
#include "core/ai/json_record.h"
#include "core/ai/provider_support.h"
#include "core/ai/url_rules.h"

namespace travik::ai {
namespace {

using nlohmann::ordered_json;

// The range check is done on 64 bits before the narrowing cast, which would turn 4294967296 into
// 0. Negative numbers and fractions such as 2.0 are refused because the JSON library does not hold
// them as unsigned.
Read<std::uint32_t> token_count(const Record& record, std::size_t index) {
  const nlohmann::json* value = record.field(index);
  if (value == nullptr) return std::unexpected("missing field `" + std::string(record.key(index)) + "`");
  if (!value->is_number_unsigned() || value->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
    return std::unexpected("invalid value for `" + std::string(record.key(index)) + "`: expected u32");
  }
  return static_cast<std::uint32_t>(value->get<std::uint64_t>());
}

// The JSON library keeps parsed non-negative integers as unsigned and negative ones as signed, so
// 5 takes the first branch and -5 the second.
Read<std::int64_t> cents(const Record& record, std::size_t index) {
  const nlohmann::json* value = record.field(index);
  if (value == nullptr) return std::unexpected("missing field `" + std::string(record.key(index)) + "`");
  if (value->is_number_unsigned() &&
      value->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return static_cast<std::int64_t>(value->get<std::uint64_t>());
  }
  // is_number_integer() is true for unsigned values as well; without the second test
  // 9223372036854775808, refused above, would wrap to a negative amount.
  if (value->is_number_integer() && !value->is_number_unsigned()) return value->get<std::int64_t>();
  return std::unexpected("invalid value for `" + std::string(record.key(index)) + "`: expected i64");
}

}  // namespace

// The client passed in lends only its options; the provider's own client is built from what
// gateway_options makes of them.
GatewayProvider::GatewayProvider(std::string provider, std::uint32_t max_tokens, std::string intent,
                                 std::optional<std::string> reasoning_effort, HttpClient client, TokenRenewal renew)
    : provider_(std::move(provider)),
      intent_(std::move(intent)),
      reasoning_effort_(std::move(reasoning_effort)),
      client_(gateway_options(client.options())),
      renew_(std::move(renew)),
      max_tokens_(max_tokens) {}

std::string GatewayProvider::request_body(const ProviderConfig& config, std::span<const LlmMessage> messages,
                                          bool json_mode, bool stream) const {
  ordered_json list = ordered_json::array();
  for (const LlmMessage& message : messages) list.push_back(to_json(message));
  std::uint32_t cap = max_tokens_;
  // The configuration can lower the provider's cap but not raise it: with 4096 here, 1024 gives
  // 1024 and 8192 stays 4096.
  if (config.max_tokens && *config.max_tokens < cap) cap = *config.max_tokens;
  ordered_json body;
  body["provider"] = provider_;
  body["model"] = config.model;
  body["messages"] = std::move(list);
  body["max_tokens"] = cap;
  body["temperature"] = config.temperature;
  // Optional keys are left out instead of being sent as false or null. The ordered JSON type sends
  // keys in the order they are set here.
  if (json_mode) body["json_mode"] = true;
  if (stream) body["stream"] = true;
  body["intent"] = intent_;
  if (reasoning_effort_) body["reasoning_effort"] = *reasoning_effort_;
  return dump_json(body);
}

// Puts the token into the header without looking at the URL, so callers must have passed
// gateway_auth_problem for the same address first.
HttpRequest gateway_request(const std::string& url, const std::string& token, std::string body) {
  HttpRequest request;
  request.url = url;
  request.headers.emplace_back("Authorization", "Bearer " + token);
  request.headers.emplace_back("Content-Type", "application/json");
  request.body = std::move(body);
  return request;
}

// An empty result also guarantees that the token has a value, which complete() and chat_stream()
// rely on when they dereference api_key. A missing token is reported before the address is looked
// at.
std::optional<TravikError> gateway_auth_problem(const std::string& url, const std::optional<std::string>& token) {
  if (!token || token->empty()) return TravikError::ai_provider(kGatewayAuthMissing);
  if (!secret_may_travel_to(url)) {
    return TravikError::ai_provider("Gateway auth not sent: " + url_origin(url) +
                                    " is neither https nor a loopback address");
  }
  return std::nullopt;
}

TravikError gateway_status_error(int status, const std::string& body) {
  // An authentication failure gets a fixed text and the reply's body is dropped; other statuses
  // pass the body on to the reader.
  if (status == 401) return TravikError::ai_provider(kGatewayAuthFailed);
  return TravikError::ai_provider("Gateway error " + status_text(status) + ": " + body);
}

std::expected<ChatResponse, std::string> parse_gateway_response(std::string_view body) {
  auto document = parse_strict_json(body);
  if (!document) return std::unexpected(document.error());
  // The numbers used below are positions in this key list, so a key added or moved here shifts
  // them.
  auto record = Record::open(
      *document, {"response", "finish_reason", "input_tokens", "output_tokens", "est_usd_cents", "provider", "model"});
  if (!record) return std::unexpected(record.error());
  auto response = record->required_text(0);
  auto finish = record->optional_text(1);
  auto input = token_count(*record, 2);
  auto output = token_count(*record, 3);
  auto cost = cents(*record, 4);
  auto provider = record->required_text(5);
  auto model = record->required_text(6);
  // All fields are read before any error is returned, and the list follows key order: if
  // input_tokens and model are both bad, input_tokens is the one reported.
  for (const std::string* error :
       {response ? nullptr : &response.error(), finish ? nullptr : &finish.error(), input ? nullptr : &input.error(),
        output ? nullptr : &output.error(), cost ? nullptr : &cost.error(), provider ? nullptr : &provider.error(),
        model ? nullptr : &model.error()}) {
    if (error != nullptr) return std::unexpected(*error);
  }
  // The token counts and the provider are checked but not carried over; only text, model, finish
  // reason and cost reach the caller.
  return ChatResponse{std::move(*response), std::move(*model), std::move(*finish), *cost};
}

Result<ChatResponse> GatewayProvider::complete(const ProviderConfig& config, std::span<const LlmMessage> messages,
                                               bool json_mode) const {
  if (auto problem = gateway_auth_problem(config.base_url, config.api_key)) return fail(*problem);
  const std::string body = request_body(config, messages, json_mode, false);
  // Only the token varies between calls of the lambda, so a repeat with a renewed token sends the
  // same body.
  auto response = exchange_renewing(*config.api_key, renew_, [&](const std::string& token) {
    return client_.send(gateway_request(config.base_url, token, body));
  });
  if (!response) return fail(TravikError::ai_provider("Gateway network error: " + response.error().text));
  // Status is judged before a body read error, so a refused request whose body broke off still
  // reports its status, with empty text in place of the body.
  if (!is_success(response->status)) {
    return fail(gateway_status_error(response->status, response->body_error ? std::string() : response->body));
  }
  // A success status with a body that could not be read in full counts as a parse error, and the
  // partial text is never parsed.
  if (response->body_error) {
    return fail(TravikError::ai_provider("Gateway response parse error: " + response->body_error->text));
  }
  auto parsed = parse_gateway_response(response->body);
  if (!parsed) return fail(TravikError::ai_provider("Gateway response parse error: " + parsed.error()));
  return std::move(*parsed);
}

Result<ChatResponse> GatewayProvider::chat(const ProviderConfig& config, std::span<const LlmMessage> messages) const {
  return complete(config, messages, false);
}

Result<ChatResponse> GatewayProvider::chat_json(const ProviderConfig& config,
                                                std::span<const LlmMessage> messages) const {
  return complete(config, messages, true);
}

Result<ChatStream> GatewayProvider::chat_stream(const ProviderConfig& config,
                                                std::span<const LlmMessage> messages) const {
  if (auto problem = gateway_auth_problem(config.base_url, config.api_key)) return fail(*problem);
  const std::string body = request_body(config, messages, false, true);
  auto opening = exchange_renewing(*config.api_key, renew_, [&](const std::string& token) {
    HttpRequest request = gateway_request(config.base_url, token, body);
    request.headers.emplace_back("accept", "text/event-stream");
    return client_.open_stream(std::move(request));
  });
  if (!opening) return fail(TravikError::ai_provider("Gateway network error: " + opening.error().text));
  // A bad status is returned here, before a stream exists; trouble after this point reaches the
  // reader as an error item from next().
  if (!is_success(opening->status)) return fail(gateway_status_error(opening->status, opening->error_body));
  return std::make_unique<FramedStream>(gateway_framing(), make_gateway_event_parser(), std::move(opening->body));
}

// Answers without sending a request, so true says nothing about whether the gateway can be
// reached.
Result<bool> GatewayProvider::health_check(const ProviderConfig&) const { return true; }

// The empty list is a success, not an error, and no request is made for it.
Result<std::vector<std::string>> GatewayProvider::list_models(const ProviderConfig&) const {
  return std::vector<std::string>{};
}

}  // namespace travik::ai
