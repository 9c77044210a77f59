/*
 * Talks to servers with the OpenAI chat-completions interface. Calls that chat or list models
 * first require a key and let refuse_insecure_key() judge the URL, and only then build and send a
 * request. Whole replies are read from the first choice, while streams go through an event parser.
 * The health check takes another path and leaves the verdict to keyed_health_check().
 */
#include "core/ai/openai.h"

#include "core/ai/http_status.h"
#include "core/ai/provider_support.h"

namespace travik::ai {
namespace {

using nlohmann::ordered_json;

constexpr const char* kKeyRequired = "OpenAI API key is required";

// The callers append paths starting with "/v1", so a configured base_url must not end in "/v1" or
// a slash; a trailing slash would give "//v1/models".
std::string base_of(const ProviderConfig& config) {
  return config.base_url.empty() ? std::string(kOpenAiDefaultOrigin) : config.base_url;
}

// A missing key becomes an empty bearer value here. complete(), chat_stream() and list_models()
// return an error before that can happen, but health_check() builds its request without looking at
// the key.
HttpRequest request_to(const std::string& url, const ProviderConfig& config, std::string method = "POST") {
  HttpRequest request;
  request.method = std::move(method);
  request.url = url;
  request.headers.emplace_back("Authorization", "Bearer " + config.api_key.value_or(""));
  // Must stay the last header added: list_models() removes it with pop_back(), which would
  // otherwise drop a different one.
  request.headers.emplace_back("Content-Type", "application/json");
  return request;
}

ordered_json chat_body(const ProviderConfig& config, std::span<const LlmMessage> messages) {
  ordered_json body;
  body["model"] = config.model;
  body["messages"] = text_messages(messages);
  body["temperature"] = config.temperature;
  return body;
}

}  // namespace

Result<ChatResponse> OpenAiProvider::complete(const ProviderConfig& config, std::span<const LlmMessage> messages,
                                              bool json_mode) const {
  if (!config.api_key) return fail(TravikError::ai_provider(kKeyRequired));
  const std::string url = base_of(config) + "/v1/chat/completions";
  // Has to come before the request is sent, because the key travels in one of its headers.
  if (auto refused = refuse_insecure_key(url, "OpenAI")) return fail(*refused);
  ordered_json body = chat_body(config, messages);
  // The nested braces make an object, {"type": "json_object"}, not a list, since nlohmann reads a
  // list of text-keyed pairs as an object.
  if (json_mode) body["response_format"] = {{"type", "json_object"}};
  HttpRequest request = request_to(url, config);
  request.body = dump_json(body);
  auto reply = exchange_json(client_, request,
                             {"OpenAI request failed: ", "OpenAI error (", "Failed to parse OpenAI response: "});
  if (!reply) return fail(reply.error());
  // Only the first choice is used; any further ones are ignored. Content and finish reason both
  // come from it, whereas the model and usage sit at the top level of the reply.
  const nlohmann::json* choice = json_first(json_member(&*reply, "choices"));
  ChatResponse response;
  response.content = json_text_or_empty(json_member(json_member(choice, "message"), "content"));
  response.model = json_text_or_empty(json_member(&*reply, "model"));
  response.finish_reason = json_optional_text(json_member(choice, "finish_reason"));
  const nlohmann::json* usage = json_member(&*reply, "usage");
  response.input_tokens = json_count_or_zero(json_member(usage, "prompt_tokens"));
  response.output_tokens = json_count_or_zero(json_member(usage, "completion_tokens"));
  return response;
}

Result<ChatResponse> OpenAiProvider::chat(const ProviderConfig& config, std::span<const LlmMessage> messages) const {
  return complete(config, messages, false);
}

Result<ChatResponse> OpenAiProvider::chat_json(const ProviderConfig& config,
                                               std::span<const LlmMessage> messages) const {
  return complete(config, messages, true);
}

Result<ChatStream> OpenAiProvider::chat_stream(const ProviderConfig& config,
                                               std::span<const LlmMessage> messages) const {
  if (!config.api_key) return fail(TravikError::ai_provider(kKeyRequired));
  const std::string url = base_of(config) + "/v1/chat/completions";
  if (auto refused = refuse_insecure_key(url, "OpenAI")) return fail(*refused);
  ordered_json body = chat_body(config, messages);
  body["stream"] = true;
  // Without this option the interface leaves token usage out of a stream, and MeteredProvider
  // would have to fall back to its estimates.
  body["stream_options"] = {{"include_usage", true}};
  HttpRequest request = request_to(url, config);
  request.headers.emplace_back("accept", "text/event-stream");
  request.body = dump_json(body);
  return open_chat_stream(client_, std::move(request), {"OpenAI stream request failed: ", "OpenAI stream error (", ""},
                          openai_framing(), make_openai_event_parser());
}

Result<bool> OpenAiProvider::health_check(const ProviderConfig& config) const {
  // Sends a tiny chat request instead of listing models, so the check exercises the configured
  // model as well as the key.
  HttpRequest request = request_to(base_of(config) + "/v1/chat/completions", config);
  request.body = dump_json(one_token_chat_body(config.model));
  return keyed_health_check(client_, config, request);
}

Result<std::vector<std::string>> OpenAiProvider::list_models(const ProviderConfig& config) const {
  if (!config.api_key) return fail(TravikError::ai_provider(kKeyRequired));
  const std::string url = base_of(config) + "/v1/models";
  if (auto refused = refuse_insecure_key(url, "OpenAI")) return fail(*refused);
  HttpRequest request = request_to(url, config, "GET");
  request.headers.pop_back();  // a GET carries no content type
  auto response = client_.send(request);
  if (!response) return fail(TravikError::ai_provider("OpenAI list models failed: " + response.error().text));
  // A refused key or a missing endpoint is an error, not an empty list.
  if (!is_success(response->status)) {
    return fail(TravikError::ai_provider("OpenAI list models error (" + status_text(response->status) +
                                         "): " + (response->body_error ? std::string() : response->body)));
  }
  if (response->body_error) {
    return fail(TravikError::ai_provider("Failed to parse OpenAI models response: " + response->body_error->text));
  }
  auto parsed = parse_json(response->body);
  if (!parsed) return fail(TravikError::ai_provider("Failed to parse OpenAI models response: " + parsed.error()));
  std::vector<std::string> models;
  const nlohmann::json* data = json_member(&*parsed, "data");
  if (data == nullptr || !data->is_array()) return models;
  for (const auto& entry : *data) {
    const std::string id = json_text_or_empty(json_member(&entry, "id"));
    // Keeps ids such as "gpt-4o" and drops ones such as "text-embedding-3-small". A server whose
    // ids all start differently therefore yields an empty list, not an error.
    if (id.starts_with("gpt-")) models.push_back(id);
  }
  return models;
}

}  // namespace travik::ai
