/*
 * Carries one provider request from sending to a parsed JSON value or an opened stream, and turns
 * failures on the way into errors prefixed with the caller's ExchangeTexts. An answer is checked
 * in a fixed order: transport result, status, then, for a plain exchange, the body; the first
 * check that fails picks the prefix. Both kinds of exchange word a non-2xx status through
 * refusal_text. The JSON readers at the end accept null pointers, so lookups can be nested without
 * a check between the steps.
 */
#include "core/ai/provider_support.h"

#include "core/ai/ai_failure.h"
#include "core/ai/http_status.h"
#include "core/ai/url_rules.h"
#include "core/store/types/bounded_json.h"

namespace travik::ai {

std::string dump_json(const nlohmann::ordered_json& value) {
  // An indent of -1 keeps the output on one line. The replace handler matters because the
  // library's default, strict, throws on text that is not valid UTF-8.
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

nlohmann::ordered_json text_messages(std::span<const LlmMessage> messages) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const LlmMessage& message : messages) {
    nlohmann::ordered_json item;
    item["role"] = message.role;
    item["content"] = message.content;
    list.push_back(std::move(item));
  }
  return list;
}

std::string describe_by_text(const TransportError& error) { return error.text; }

std::string refusal_text(const ExchangeTexts& texts, int status, const std::string& body) {
  // The opening parenthesis comes from the end of status_error; this line only closes it.
  std::string text = texts.status_error + status_text(status) + "): " + body;
  return refuses_the_model(status, body) ? with_failure_words(AiFailure::ModelRefused, text) : text;
}

std::expected<nlohmann::json, std::string> parse_json(std::string_view text) { return parse_bounded_json(text); }

Result<nlohmann::json> exchange_json(const HttpClient& client, const HttpRequest& request, const ExchangeTexts& texts) {
  auto response = client.send(request);
  if (!response) return fail(TravikError::ai_provider(texts.request_failed + texts.describe(response.error())));
  if (!is_success(response->status)) {
    // If reading the error body failed, the part that came is dropped: the message then ends after
    // "): ", and the model-refusal test has only the status to go by.
    const std::string body = response->body_error ? std::string() : response->body;
    return fail(TravikError::ai_provider(refusal_text(texts, response->status, body)));
  }
  // This must come before parsing: a 2xx answer can hold part of a body beside its body_error, and
  // the reader should get the transfer's reason, not a syntax error from truncated JSON.
  if (response->body_error) return fail(TravikError::ai_provider(texts.parse_failed + response->body_error->text));
  auto parsed = parse_json(response->body);
  if (!parsed) return fail(TravikError::ai_provider(texts.parse_failed + parsed.error()));
  return std::move(*parsed);
}

Result<ChatStream> open_chat_stream(const HttpClient& client, HttpRequest request, const ExchangeTexts& texts,
                                    StreamFraming framing, std::unique_ptr<EventParser> parser) {
  auto opening = client.open_stream(std::move(request));
  if (!opening) return fail(TravikError::ai_provider(texts.request_failed + texts.describe(opening.error())));
  if (!is_success(opening->status)) {
    return fail(TravikError::ai_provider(refusal_text(texts, opening->status, opening->error_body)));
  }
  return std::make_unique<FramedStream>(std::move(framing), std::move(parser), std::move(opening->body));
}

bool answers_with_success(const HttpClient& client, const HttpRequest& request) {
  auto response = client.send(request);
  // Only the head counts here: a 2xx answer whose body broke off still passes, as body_error is
  // not looked at.
  return response.has_value() && is_success(response->status);
}

bool keyed_health_check(const HttpClient& client, const ProviderConfig& config, const HttpRequest& request) {
  if (!config.api_key || !secret_may_travel_to(request.url)) return false;
  return answers_with_success(client, request);
}

nlohmann::ordered_json one_token_chat_body(const std::string& model) {
  nlohmann::ordered_json body;
  body["model"] = model;
  // The inner pairs become one object and array() keeps the outer level a list, giving
  // [{"role":"user","content":"hi"}].
  body["messages"] = nlohmann::ordered_json::array({{{"role", "user"}, {"content", "hi"}}});
  body["max_tokens"] = 1;
  return body;
}

std::optional<TravikError> refuse_insecure_key(const std::string& url, const std::string& provider_name) {
  if (secret_may_travel_to(url)) return std::nullopt;
  return TravikError::ai_provider(provider_name + " API key not sent: " + url_origin(url) +
                                  " is neither https nor a loopback address");
}

const nlohmann::json* json_member(const nlohmann::json* value, const char* key) {
  // The result points into the caller's document, so it may be used only while that document lives
  // unchanged.
  if (value == nullptr || !value->is_object()) return nullptr;
  auto it = value->find(key);
  return it == value->end() ? nullptr : &*it;
}

const nlohmann::json* json_first(const nlohmann::json* value) {
  if (value == nullptr || !value->is_array() || value->empty()) return nullptr;
  return &(*value)[0];
}

std::string json_text_or_empty(const nlohmann::json* value) {
  return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
}

std::optional<std::string> json_optional_text(const nlohmann::json* value) {
  if (value != nullptr && value->is_string()) return value->get<std::string>();
  return std::nullopt;
}

std::int64_t json_count_or_zero(const nlohmann::json* value) {
  // The parser stores non-negative integers as unsigned, so -1, 3.5 and "7" all fail this test and
  // count as 0. A value above INT64_MAX, such as 9223372036854775808, also gives 0 instead of
  // turning negative in the cast.
  if (value != nullptr && value->is_number_unsigned()) {
    const auto count = value->get<std::uint64_t>();
    return count > static_cast<std::uint64_t>(INT64_MAX) ? 0 : static_cast<std::int64_t>(count);
  }
  return 0;
}

}  // namespace travik::ai
