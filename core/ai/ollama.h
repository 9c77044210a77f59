// OllamaProvider: a local Ollama server. No key is ever sent. Its client
// runs with local_model_options(): bounded by silence, not by a deadline.
#pragma once

#include "core/ai/http_client.h"
#include "core/ai/provider.h"

namespace travik::ai {

class OllamaProvider final : public LlmProvider {
 public:
  explicit OllamaProvider(const HttpClient& client) : client_(local_model_options(client.options())) {}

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
