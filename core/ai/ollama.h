// OllamaProvider: a local Ollama server. No key is ever sent.
#pragma once

#include "core/ai/http_client.h"
#include "core/ai/provider.h"

namespace travik::ai {

class OllamaProvider final : public LlmProvider {
 public:
  explicit OllamaProvider(HttpClient client) : client_(std::move(client)) {}

  Result<ChatResponse> chat(const ProviderConfig& config, std::span<const LlmMessage> messages) const override;
  Result<ChatResponse> chat_json(const ProviderConfig& config, std::span<const LlmMessage> messages) const override;
  Result<ChatStream> chat_stream(const ProviderConfig& config, std::span<const LlmMessage> messages) const override;
  Result<bool> health_check(const ProviderConfig& config) const override;
  Result<std::vector<std::string>> list_models(const ProviderConfig& config) const override;

 private:
  Result<ChatResponse> complete(const ProviderConfig& config, std::span<const LlmMessage> messages,
                                bool json_mode) const;

  HttpClient client_;
};

}  // namespace travik::ai
