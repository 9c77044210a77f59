/*
 * Talks to an Ollama server over its HTTP interface. Whole replies and streams share one request
 * builder and differ in its stream and JSON flags, then part ways: a whole reply is read member by
 * member, a stream is handed to an event parser. The health check and the model listing share a
 * second request. Failures come back as provider errors whose prefixes name the step that failed.
 */
#include "core/ai/ollama.h"

#include "core/ai/http_status.h"
#include "core/ai/provider_support.h"

namespace travik::ai {
namespace {

using nlohmann::ordered_json;

// Ollama takes sampling settings under "options", not at the top level. The token limit is sent as
// "num_predict" only when configured; otherwise the server's own default applies.
HttpRequest chat_request(const ProviderConfig& config, std::span<const LlmMessage> messages, bool stream,
                         bool json_mode) {
  ordered_json body;
  body["model"] = config.model;
  body["messages"] = text_messages(messages);
  body["stream"] = stream;
  if (json_mode) body["format"] = "json";
  body["options"]["temperature"] = config.temperature;
  if (config.max_tokens) body["options"]["num_predict"] = *config.max_tokens;
  HttpRequest request;
  request.url = config.base_url + "/api/chat";
  request.headers.emplace_back("Content-Type", "application/json");
  request.body = dump_json(body);
  return request;
}

HttpRequest tags_request(const ProviderConfig& config) {
  HttpRequest request;
  request.method = "GET";
  request.url = config.base_url + "/api/tags";
  return request;
}

}  // namespace

// Sends one non-streaming request and maps Ollama's member names onto ChatResponse: "done_reason"
// becomes the finish reason, "prompt_eval_count" the input tokens and "eval_count" the output
// tokens. A count left at 0 is what makes MeteredProvider estimate instead.
Result<ChatResponse> OllamaProvider::complete(const ProviderConfig& config, std::span<const LlmMessage> messages,
                                              bool json_mode) const {
  auto reply = exchange_json(client_, chat_request(config, messages, false, json_mode),
                             {"Ollama request failed: ", "Ollama error (", "Failed to parse Ollama response: "});
  if (!reply) return fail(reply.error());
  ChatResponse response;
  response.content = json_text_or_empty(json_member(json_member(&*reply, "message"), "content"));
  response.model = json_text_or_empty(json_member(&*reply, "model"));
  response.finish_reason = json_optional_text(json_member(&*reply, "done_reason"));
  response.input_tokens = json_count_or_zero(json_member(&*reply, "prompt_eval_count"));
  response.output_tokens = json_count_or_zero(json_member(&*reply, "eval_count"));
  return response;
}

Result<ChatResponse> OllamaProvider::chat(const ProviderConfig& config, std::span<const LlmMessage> messages) const {
  return complete(config, messages, false);
}

Result<ChatResponse> OllamaProvider::chat_json(const ProviderConfig& config,
                                               std::span<const LlmMessage> messages) const {
  return complete(config, messages, true);
}

Result<ChatStream> OllamaProvider::chat_stream(const ProviderConfig& config,
                                               std::span<const LlmMessage> messages) const {
  // Streams are requested in plain text mode; JSON mode is reached only through chat_json().
  return open_chat_stream(client_, chat_request(config, messages, true, false),
                          {"Ollama stream request failed: ", "Ollama stream error (", ""}, ollama_framing(),
                          make_ollama_event_parser());
}

// Asks for the model list, so the check does not make the server run a model.
Result<bool> OllamaProvider::health_check(const ProviderConfig& config) const {
  return answers_with_success(client_, tags_request(config));
}

Result<std::vector<std::string>> OllamaProvider::list_models(const ProviderConfig& config) const {
  auto response = client_.send(tags_request(config));
  if (!response) return fail(TravikError::ai_provider("Ollama list models failed: " + response.error().text));
  // A server that refuses the listing is an error, not an empty list.
  if (!is_success(response->status)) {
    return fail(TravikError::ai_provider("Ollama list models error (" + status_text(response->status) +
                                         "): " + (response->body_error ? std::string() : response->body)));
  }
  if (response->body_error) {
    return fail(TravikError::ai_provider("Failed to parse Ollama models response: " + response->body_error->text));
  }
  auto parsed = parse_json(response->body);
  if (!parsed) return fail(TravikError::ai_provider("Failed to parse Ollama models response: " + parsed.error()));
  std::vector<std::string> names;
  const nlohmann::json* models = json_member(&*parsed, "models");
  // A parsed answer without a "models" list gives an empty result, not an error, and entries
  // without a text name are skipped one by one.
  if (models == nullptr || !models->is_array()) return names;
  for (const auto& model : *models) {
    if (const auto* name = json_member(&model, "name"); name != nullptr && name->is_string()) {
      names.push_back(name->get<std::string>());
    }
  }
  return names;
}

}  // namespace travik::ai
