// GeminiProvider: the Gemini generateContent interface.
#pragma once

#include "core/ai/http_client.h"
#include "core/ai/provider.h"

namespace travik::ai {

// Has no trailing slash, because gemini_base() returns it as it stands and a path is appended
// directly.
inline constexpr const char* kGeminiDefaultOrigin = "https://generativelanguage.googleapis.com";

// Holds nothing but the HTTP client; key, model and temperature come with each call, so one object
// can serve different configs.
class GeminiProvider final : public LlmProvider {
 public:
  explicit GeminiProvider(HttpClient client) : client_(std::move(client)) {}

  Result<ChatResponse> chat(const ProviderConfig& config, std::span<const LlmMessage> messages) const override;
  Result<ChatResponse> chat_json(const ProviderConfig& config, std::span<const LlmMessage> messages) const override;
  Result<ChatStream> chat_stream(const ProviderConfig& config, std::span<const LlmMessage> messages) const override;
  Result<bool> health_check(const ProviderConfig& config) const override;
  Result<std::vector<std::string>> list_models(const ProviderConfig& config) const override;

 private:
  // The shared body of chat() and chat_json(); `json_mode` changes the requested response type and
  // the error texts, not how the reply is read.
  Result<ChatResponse> generate(const ProviderConfig& config, std::span<const LlmMessage> messages,
                                bool json_mode) const;

  HttpClient client_;
};

// The base URL with every trailing "/" removed; the default origin when empty.
std::string gemini_base(const std::string& base_url);

}  // namespace travik::ai
