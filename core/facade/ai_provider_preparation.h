// Turning the application's provider choice into a provider object and its
// call settings, once per AI call; nothing is kept between calls.
#pragma once

#include <memory>
#include <string>

#include "core/ai/call_usage.h"
#include "core/ai/http_client.h"
#include "core/ai/llm_types.h"
#include "core/ai/provider.h"
#include "core/facade/ai_provider_types.h"
#include "core/facade/ffi_error.h"

namespace travik::facade {

using LlmCallConfig = ai::ProviderConfig;

struct PreparedProvider {
  std::unique_ptr<ai::LlmProvider> provider;
  LlmCallConfig call;
};

inline constexpr const char* kSignInForCloudAi = "Sign in to use cloud AI";

// Every prepared provider tells `usage` what each of its calls used (the
// configuration's provider name and the intent label it), so each
// operation's model calls are counted; see ai_usage_recording.h.
//
// `intent` is "cardgen", "chat" or "explain"; `effort` "fast", "balanced" or
// "thinking". For the gateway: no key fails "Sign in to use cloud AI", and
// the router picks upstream provider, model and token cap. A direct
// provider gets the configuration's base URL and model as they are.
// Temperature 0.7, no output limit. An unknown provider name fails as the
// provider layer's error.
FfiResult<PreparedProvider> prepare_ai_provider(const FfiAiProviderConfig& config, const std::string& intent,
                                                const std::string& effort, ai::UsageSink usage,
                                                const ai::HttpClientOptions& http = ai::HttpClientOptions{});

// Knowledge index: through the gateway "anthropic" / "claude-haiku-4-5" /
// 16384 (no key fails "Sign in to use cloud AI"); through a direct provider
// (the local model server of a learner without an account) its own base URL
// and model. Temperature 0.2 either way.
FfiResult<PreparedProvider> prepare_kb_index_provider(const FfiAiProviderConfig& config, ai::UsageSink usage,
                                                      const ai::HttpClientOptions& http = ai::HttpClientOptions{});
// The review loop needs the gateway: any other provider fails (before the
// key is looked at), then a missing key. The router's review-loop route,
// temperature 0.4.
FfiResult<PreparedProvider> prepare_review_loop_provider(const FfiAiProviderConfig& config, ai::UsageSink usage,
                                                         const ai::HttpClientOptions& http = ai::HttpClientOptions{});

// The call settings of a direct provider (also used by the checks).
LlmCallConfig direct_call_config(const FfiAiProviderConfig& config);

}  // namespace travik::facade
