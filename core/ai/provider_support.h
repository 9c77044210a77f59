// Pieces shared by the direct providers: JSON bodies, the exchange of one
// request with the fixed error texts, and the opening of a stream.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "core/ai/framed_stream.h"
#include "core/ai/http_client.h"
#include "core/ai/llm_types.h"

namespace travik::ai {

// Compact JSON; text that is not UTF-8 is replaced rather than refused.
std::string dump_json(const nlohmann::ordered_json& value);

// Each message as {"role", "content"}; images are never sent.
nlohmann::ordered_json text_messages(std::span<const LlmMessage> messages);

// How a provider describes a request that got no answer.
using TransportDescriber = std::function<std::string(const TransportError&)>;
std::string describe_by_text(const TransportError& error);

// The error texts of one operation, e.g. "OpenAI request failed: ",
// "OpenAI error (" and "Failed to parse OpenAI response: ".
struct ExchangeTexts {
  std::string request_failed;
  std::string status_error;
  std::string parse_failed;
  TransportDescriber describe = describe_by_text;
};

// The error text of a non-2xx answer: "<status_error><status>): <body>",
// behind the learner's words when the server refuses the model.
std::string refusal_text(const ExchangeTexts& texts, int status, const std::string& body);

// Sends the request; a 2xx body is parsed as JSON. Every failure is an
// AiProvider error with the operation's texts.
Result<nlohmann::json> exchange_json(const HttpClient& client, const HttpRequest& request, const ExchangeTexts& texts);

// Sends a streamed request and, on a 2xx head, frames its body.
Result<ChatStream> open_chat_stream(const HttpClient& client, HttpRequest request, const ExchangeTexts& texts,
                                    StreamFraming framing, std::unique_ptr<EventParser> parser);

// Whether the request got an answer with a 2xx status (health checks).
bool answers_with_success(const HttpClient& client, const HttpRequest& request);

// The health check of a provider that needs a key: false without a key or
// where the key may not travel to `request.url` (nothing is sent then),
// else whether the request got a 2xx answer.
bool keyed_health_check(const HttpClient& client, const ProviderConfig& config, const HttpRequest& request);

// The smallest request of a chat-messages API, the body of a health check:
// the user's "hi" to `model`, answered with at most one token.
nlohmann::ordered_json one_token_chat_body(const std::string& model);

// Parses the text as JSON, refusing nesting deeper than kJsonDepthLimit;
// the parser's message on failure.
std::expected<nlohmann::json, std::string> parse_json(std::string_view text);

// The refusal to send a key anywhere but https or a loopback address;
// nothing when the URL is acceptable.
std::optional<TravikError> refuse_insecure_key(const std::string& url, const std::string& provider_name);

// Lenient reading of answer JSON: a missing member or a wrong type is absent.
const nlohmann::json* json_member(const nlohmann::json* value, const char* key);
const nlohmann::json* json_first(const nlohmann::json* value);
std::string json_text_or_empty(const nlohmann::json* value);
std::optional<std::string> json_optional_text(const nlohmann::json* value);
// A token count: a non-negative integer, else 0.
std::int64_t json_count_or_zero(const nlohmann::json* value);

}  // namespace travik::ai
