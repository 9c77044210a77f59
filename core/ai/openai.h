// OpenAiProvider: servers that speak the OpenAI chat-completions interface.
#pragma once

#include "core/ai/http_client.h"
#include "core/ai/provider.h"

namespace travik::ai {

// Has no path and no trailing slash, because the request paths appended to it begin with "/v1". It
// applies when the configured base_url is empty.
inline constexpr const char* kOpenAiDefaultOrigin = "https://api.openai.com";

// Holds nothing but its HTTP client; key, model and base URL arrive with each call, so one
// instance can serve several configurations.
class OpenAiProvider final : public LlmProvider {
 public:
  explicit OpenAiProvider(HttpClient client) : client_(std::move(client)) {}

  Result<ChatResponse> chat(const ProviderConfig& config, std::span<const LlmMessage> messages) const override;
  Result<ChatResponse> chat_json(const ProviderConfig& config, std::span<const LlmMessage> messages) const override;
  Result<ChatStream> chat_stream(const ProviderConfig& config, std::span<const LlmMessage> messages) const override;
  Result<bool> health_check(const ProviderConfig& config) const override;
  Result<std::vector<std::string>> list_models(const ProviderConfig& config) const override;

 private:
  // Shared by chat() and chat_json(), which differ only in `json_mode`.
  Result<ChatResponse> complete(const ProviderConfig& config, std::span<const LlmMessage> messages,
                                bool json_mode) const;

  HttpClient client_;
};

}  // namespace travik::ai
