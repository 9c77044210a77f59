/*
 * Turns chat calls into HTTP requests for the Anthropic Messages interface and reads the replies
 * back. The plain and streamed calls follow the same path: check the key, check the URL, build the
 * headers and body, then hand over to the shared provider helpers. JSON mode is a plain chat whose
 * messages were rewritten first. Nothing is kept between calls except the HTTP client.
 */
#include "core/ai/anthropic.h"

#include "core/ai/provider_support.h"

namespace travik::ai {
namespace {

using nlohmann::ordered_json;

constexpr const char* kKeyRequired = "Anthropic API key is required";
constexpr const char* kJsonInstruction = "Respond with valid JSON only.";

// A configured base_url replaces only the origin. The path is appended as it stands, so base_url
// must carry neither a trailing slash nor the version part.
std::string messages_url(const ProviderConfig& config) {
  return (config.base_url.empty() ? std::string(kAnthropicDefaultOrigin) : config.base_url) + "/v1/messages";
}

HttpRequest request_to(const std::string& url, const ProviderConfig& config) {
  HttpRequest request;
  request.url = url;
  // The chat calls have checked the key before they get here, but health_check has not, so a
  // missing key must become an empty header value.
  request.headers.emplace_back("x-api-key", config.api_key.value_or(""));
  request.headers.emplace_back("anthropic-version", "2023-06-01");
  request.headers.emplace_back("content-type", "application/json");
  return request;
}

// The system prompt travels outside the message list: the first system
// message gives it, later ones are dropped.
ordered_json chat_body(const ProviderConfig& config, std::span<const LlmMessage> messages) {
  // Optional rather than an empty string, so that a first system message with empty content still
  // counts as the first and is sent.
  std::optional<std::string> system;
  ordered_json list = ordered_json::array();
  for (const LlmMessage& message : messages) {
    if (message.role == "system") {
      if (!system) system = message.content;
      continue;
    }
    list.push_back({{"role", message.role}, {"content", message.content}});
  }
  ordered_json body;
  body["model"] = config.model;
  body["messages"] = std::move(list);
  // The limit is sent with every chat request; without a configured one it is 4096.
  body["max_tokens"] = config.max_tokens.value_or(kAnthropicDefaultMaxTokens);
  if (system) body["system"] = *system;
  return body;
}

}  // namespace

std::vector<LlmMessage> with_json_instruction(std::span<const LlmMessage> messages) {
  std::vector<LlmMessage> out;
  bool has_system = false;
  for (const LlmMessage& message : messages) {
    LlmMessage copy = message;
    if (copy.role == "system") {
      has_system = true;
      // "Be brief." becomes "Be brief.", a blank line and the instruction. As chat_body keeps only
      // the first system message, changing each one ensures that the one kept has it.
      copy.content += "\n\n";
      copy.content += kJsonInstruction;
    }
    out.push_back(std::move(copy));
  }
  if (!has_system) out.insert(out.begin(), LlmMessage{"system", kJsonInstruction, {}});
  return out;
}

Result<ChatResponse> AnthropicProvider::chat(const ProviderConfig& config, std::span<const LlmMessage> messages) const {
  if (!config.api_key) return fail(TravikError::ai_provider(kKeyRequired));
  const std::string url = messages_url(config);
  // This check must come before the exchange, since the request carries the key in a header.
  if (auto refused = refuse_insecure_key(url, "Anthropic")) return fail(*refused);
  HttpRequest request = request_to(url, config);
  request.body = dump_json(chat_body(config, messages));
  auto reply = exchange_json(
      client_, request, {"Anthropic request failed: ", "Anthropic error (", "Failed to parse Anthropic response: "});
  if (!reply) return fail(reply.error());
  ChatResponse response;
  // Only the first entry of "content" is read; text in later entries does not reach the response.
  response.content = json_text_or_empty(json_member(json_first(json_member(&*reply, "content")), "text"));
  response.model = json_text_or_empty(json_member(&*reply, "model"));
  response.finish_reason = json_optional_text(json_member(&*reply, "stop_reason"));
  return response;
}

Result<ChatResponse> AnthropicProvider::chat_json(const ProviderConfig& config,
                                                  std::span<const LlmMessage> messages) const {
  // The caller's messages stay as they are, since the instruction goes into copies. The reply
  // comes back as chat gives it, with no check here that it is JSON.
  const std::vector<LlmMessage> rewritten = with_json_instruction(messages);
  return chat(config, rewritten);
}

Result<ChatStream> AnthropicProvider::chat_stream(const ProviderConfig& config,
                                                  std::span<const LlmMessage> messages) const {
  if (!config.api_key) return fail(TravikError::ai_provider(kKeyRequired));
  const std::string url = messages_url(config);
  if (auto refused = refuse_insecure_key(url, "Anthropic")) return fail(*refused);
  ordered_json body = chat_body(config, messages);
  body["stream"] = true;
  HttpRequest request = request_to(url, config);
  request.headers.emplace_back("accept", "text/event-stream");
  request.body = dump_json(body);
  // The request is moved away here, so its headers and body must be complete before this call.
  return open_chat_stream(client_, std::move(request),
                          {"Anthropic stream request failed: ", "Anthropic stream error (", ""}, anthropic_framing(),
                          make_anthropic_event_parser());
}

Result<bool> AnthropicProvider::health_check(const ProviderConfig& config) const {
  HttpRequest request = request_to(messages_url(config), config);
  // The probe posts to the same endpoint as a chat, with a body of its own instead of one from
  // chat_body.
  request.body = dump_json(one_token_chat_body(config.model));
  return keyed_health_check(client_, config, request);
}

Result<std::vector<std::string>> AnthropicProvider::list_models(const ProviderConfig&) const {
  // A fixed list: no request is made, and neither the key nor base_url affects it.
  return std::vector<std::string>{"claude-sonnet-4-20250514", "claude-haiku-4-20250414"};
}

}  // namespace travik::ai
