// MeteredProvider: a provider that tells a usage sink what each of its
// finished calls used. The tokens are the server's figures where it reports
// them, estimated from the texts where it does not; a failed call is not
// counted. Status checks and model lists are not model calls.
#pragma once

#include <memory>
#include <string>

#include "core/ai/call_usage.h"
#include "core/ai/provider.h"

namespace travik::ai {

class MeteredProvider final : public LlmProvider {
 public:
  // Owns `inner`; `provider` and `route` label every usage it reports.
  MeteredProvider(std::unique_ptr<LlmProvider> inner, std::string provider, std::string route, UsageSink sink);
  // Borrows `inner`, which must outlive this provider.
  MeteredProvider(const LlmProvider& inner, std::string provider, std::string route, UsageSink sink);

  Result<ChatResponse> chat(const ProviderConfig& config, std::span<const LlmMessage> messages) const override;
  Result<ChatResponse> chat_json(const ProviderConfig& config, std::span<const LlmMessage> messages) const override;
  Result<ChatStream> chat_stream(const ProviderConfig& config, std::span<const LlmMessage> messages) const override;
  Result<bool> health_check(const ProviderConfig& config) const override;
  Result<std::vector<std::string>> list_models(const ProviderConfig& config) const override;

  // The provider that answers the calls.
  const LlmProvider& inner() const { return inner_; }

 private:
  Result<ChatResponse> counted(Result<ChatResponse> reply, const ProviderConfig& config,
                               std::span<const LlmMessage> messages) const;

  std::unique_ptr<LlmProvider> owned_;
  const LlmProvider& inner_;
  std::string provider_;
  std::string route_;
  UsageSink sink_;
};

}  // namespace travik::ai
