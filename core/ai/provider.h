// LlmProvider: the one interface through which the core talks to a
// language model, and the factory of the four direct providers.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/ai/framed_stream.h"
#include "core/ai/http_client.h"
#include "core/ai/llm_types.h"

namespace travik::ai {

// A provider holds no endpoint, key or model: those come with each call.
// Providers are immutable and may serve concurrent calls.
class LlmProvider {
 public:
  virtual ~LlmProvider() = default;

  virtual Result<ChatResponse> chat(const ProviderConfig& config, std::span<const LlmMessage> messages) const = 0;
  // Like chat, asking the model for an answer that is one JSON document.
  virtual Result<ChatResponse> chat_json(const ProviderConfig& config, std::span<const LlmMessage> messages) const = 0;
  // Errors of the request itself come back here; everything after the
  // answer head comes through the stream.
  virtual Result<ChatStream> chat_stream(const ProviderConfig& config, std::span<const LlmMessage> messages) const = 0;
  virtual Result<bool> health_check(const ProviderConfig& config) const = 0;
  virtual Result<std::vector<std::string>> list_models(const ProviderConfig& config) const = 0;
};

// "openai", "anthropic", "gemini" or "ollama" (exact); each provider gets
// its own HTTP client with the default options: a 60-second deadline per
// plain request, and a streamed answer that runs while bytes keep coming
// (60 seconds of silence end it, and 30 minutes in all).
Result<std::unique_ptr<LlmProvider>> create_provider(std::string_view name);
// The same with the client's deadlines and limits given.
Result<std::unique_ptr<LlmProvider>> create_provider(std::string_view name, const HttpClientOptions& options);

}  // namespace travik::ai
