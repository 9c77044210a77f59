// AnthropicProvider: the Anthropic Messages interface.
#pragma once

#include "core/ai/http_client.h"
#include "core/ai/provider.h"

namespace travik::ai {

inline constexpr const char* kAnthropicDefaultOrigin = "https://api.anthropic.com";
inline constexpr std::uint32_t kAnthropicDefaultMaxTokens = 4096;

class AnthropicProvider final : public LlmProvider {
 public:
  explicit AnthropicProvider(HttpClient client) : client_(std::move(client)) {}

  Result<ChatResponse> chat(const ProviderConfig& config, std::span<const LlmMessage> messages) const override;
  Result<ChatResponse> chat_json(const ProviderConfig& config, std::span<const LlmMessage> messages) const override;
  Result<ChatStream> chat_stream(const ProviderConfig& config, std::span<const LlmMessage> messages) const override;
  Result<bool> health_check(const ProviderConfig& config) const override;
  Result<std::vector<std::string>> list_models(const ProviderConfig& config) const override;

 private:
  HttpClient client_;
};

// The messages of chat_json: the JSON instruction appended to every system
// message, or a system message of its own in front when there is none.
std::vector<LlmMessage> with_json_instruction(std::span<const LlmMessage> messages);

}  // namespace travik::ai
