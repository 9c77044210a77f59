/*
 * Turns a provider-neutral message list into Gemini requests and reads the answers back. Plain and
 * JSON chats share one path that posts the body and takes the text of the first candidate; a
 * streamed chat builds the same body but leaves reading the reply to an event parser. Key, model
 * and base URL arrive with each call's config. Both chat paths test for a key, and for a URL that
 * may carry it, before a request is built.
 */
#include "core/ai/gemini.h"

#include <fmt/format.h>

#include "core/ai/provider_support.h"

namespace travik::ai {
namespace {

using nlohmann::ordered_json;

constexpr const char* kKeyRequired = "Gemini API key is required";

// Gemini names three facts of a failed request instead of the client's text.
std::string describe_by_flags(const TransportError& error) {
  // A deadline that passed after connecting gives "status=None timeout=true connect=false".
  return fmt::format("status=None timeout={} connect={}", error.timeout, error.connect);
}

// `method` brings its own colon and, for streams, its query: model "gemini-1.5-flash" with
// ":generateContent" ends in "/v1beta/models/gemini-1.5-flash:generateContent".
std::string model_url(const ProviderConfig& config, const char* method) {
  return gemini_base(config.base_url) + "/v1beta/models/" + config.model + method;
}

// The method stays at HttpRequest's default, POST. An absent key becomes an empty header here, so
// the chat paths test for it beforehand.
HttpRequest request_to(const std::string& url, const ProviderConfig& config) {
  HttpRequest request;
  request.url = url;
  request.headers.emplace_back("content-type", "application/json");
  request.headers.emplace_back("x-goog-api-key", config.api_key.value_or(""));
  return request;
}

ordered_json user_text(const std::string& role, const std::string& text) {
  // The braces nest so that `parts` is an array holding one object, [{"text": text}].
  return {{"role", role}, {"parts", ordered_json::array({{{"text", text}}})}};
}

// System "A", user "hi", assistant "yo" become two `contents` entries, user "hi" and model "yo",
// with "A" apart in `systemInstruction`.
ordered_json chat_body(const ProviderConfig& config, std::span<const LlmMessage> messages, bool json_mode) {
  std::optional<std::string> system;
  ordered_json contents = ordered_json::array();
  for (const LlmMessage& message : messages) {
    if (message.role == "system") {
      // The first system message wins; later ones are left out of the request.
      if (!system) system = message.content;
      continue;
    }
    // Gemini calls the assistant's side of a conversation "model"; other roles pass through
    // unchanged.
    contents.push_back(user_text(message.role == "assistant" ? "model" : message.role, message.content));
  }
  ordered_json body;
  body["contents"] = std::move(contents);
  body["generationConfig"]["temperature"] = config.temperature;
  if (json_mode) body["generationConfig"]["responseMimeType"] = "application/json";
  if (system) body["systemInstruction"] = {{"parts", ordered_json::array({{{"text", *system}}})}};
  return body;
}

}  // namespace

std::string gemini_base(const std::string& base_url) {
  // model_url() appends a path that starts with "/", so a trailing slash left on the base would be
  // doubled.
  if (base_url.empty()) return kGeminiDefaultOrigin;
  std::string base = base_url;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

Result<ChatResponse> GeminiProvider::generate(const ProviderConfig& config, std::span<const LlmMessage> messages,
                                              bool json_mode) const {
  if (!config.api_key) return fail(TravikError::ai_provider(kKeyRequired));
  const std::string url = model_url(config, ":generateContent");
  // The check needs the finished URL, since the base comes from the config, and it must precede
  // request_to(), which puts the key into a header.
  if (auto refused = refuse_insecure_key(url, "Gemini")) return fail(*refused);
  HttpRequest request = request_to(url, config);
  request.body = dump_json(chat_body(config, messages, json_mode));
  // The two modes differ only in wording here; describe_by_flags replaces the client's own
  // transport text in both.
  const ExchangeTexts texts = json_mode ? ExchangeTexts{"Gemini JSON request failed: ", "Gemini JSON error (",
                                                        "Failed to parse Gemini JSON response: ", describe_by_flags}
                                        : ExchangeTexts{"Gemini request failed: ", "Gemini error (",
                                                        "Failed to parse Gemini response: ", describe_by_flags};
  auto reply = exchange_json(client_, request, texts);
  if (!reply) return fail(reply.error());
  const nlohmann::json* candidate = json_first(json_member(&*reply, "candidates"));
  ChatResponse response;
  // Reads candidates[0].content.parts[0].text; further candidates and parts are not read.
  response.content =
      json_text_or_empty(json_member(json_first(json_member(json_member(candidate, "content"), "parts")), "text"));
  // The model reported is the one asked for, not one read from the reply.
  response.model = config.model;
  response.finish_reason = json_optional_text(json_member(candidate, "finishReason"));
  return response;
}

Result<ChatResponse> GeminiProvider::chat(const ProviderConfig& config, std::span<const LlmMessage> messages) const {
  return generate(config, messages, false);
}

Result<ChatResponse> GeminiProvider::chat_json(const ProviderConfig& config,
                                               std::span<const LlmMessage> messages) const {
  return generate(config, messages, true);
}

Result<ChatStream> GeminiProvider::chat_stream(const ProviderConfig& config,
                                               std::span<const LlmMessage> messages) const {
  if (!config.api_key) return fail(TravikError::ai_provider(kKeyRequired));
  // `alt=sse` asks for server-sent events, which the framing and event parser passed below depend
  // on.
  const std::string url = model_url(config, ":streamGenerateContent?alt=sse");
  if (auto refused = refuse_insecure_key(url, "Gemini")) return fail(*refused);
  HttpRequest request = request_to(url, config);
  request.headers.emplace_back("accept", "text/event-stream");
  request.body = dump_json(chat_body(config, messages, false));
  return open_chat_stream(client_, std::move(request),
                          {"Gemini stream request failed: ", "Gemini stream error (", "", describe_by_flags},
                          gemini_framing(), make_gemini_event_parser());
}

Result<bool> GeminiProvider::health_check(const ProviderConfig& config) const {
  ordered_json body;
  body["contents"] = ordered_json::array({user_text("user", "hi")});
  // One output token is enough to show that the key and model are accepted, and it keeps the
  // probe's reply short.
  body["generationConfig"] = {{"maxOutputTokens", 1}};
  HttpRequest request = request_to(model_url(config, ":generateContent"), config);
  request.body = dump_json(body);
  return keyed_health_check(client_, config, request);
}

Result<std::vector<std::string>> GeminiProvider::list_models(const ProviderConfig&) const {
  // A fixed list: no request is made, so neither a key nor a connection is needed.
  return std::vector<std::string>{"gemini-2.0-flash-lite", "gemini-1.5-flash"};
}

}  // namespace travik::ai
