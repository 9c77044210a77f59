/*
 * Chooses between the hosted gateway and a provider named directly, and returns a metered provider
 * object together with the settings for its call. The prepare functions compare the provider name
 * first, refuse what cannot run, and then hand over to gateway() or direct(), which attach the
 * usage sink. They differ in where the route comes from, in the temperature and in whether a
 * direct provider is accepted.
 */
#include "core/facade/ai_provider_preparation.h"

#include "core/ai/gateway_client.h"
#include "core/ai/metered_provider.h"
#include "core/ai/router.h"

namespace travik::facade {
namespace {

constexpr const char* kGateway = "gateway";

// An empty key becomes nullopt, so the call settings can tell a missing key from a real one.
std::optional<std::string> key_of(const FfiAiProviderConfig& config) {
  if (config.api_key.empty()) return std::nullopt;
  return config.api_key;
}

// The route is split: its provider and token cap go into the GatewayProvider, its model into the
// call settings. Usage is labelled "gateway", not with the upstream provider's name. An empty key
// is not refused here, so callers test it first.
PreparedProvider gateway(const FfiAiProviderConfig& config, const ai::RouteDecision& route, const std::string& intent,
                         const std::string& effort, double temperature, ai::UsageSink usage,
                         const ai::HttpClientOptions& http = ai::HttpClientOptions{}) {
  PreparedProvider prepared;
  prepared.provider = std::make_unique<ai::MeteredProvider>(
      std::make_unique<ai::GatewayProvider>(route.provider, route.token_cap, intent, effort, ai::HttpClient(http),
                                            config.renew_api_key),
      kGateway, intent, std::move(usage));
  prepared.call.provider = kGateway;
  prepared.call.base_url = config.base_url;
  prepared.call.model = route.model;
  prepared.call.api_key = key_of(config);
  prepared.call.temperature = temperature;
  return prepared;
}

// The match is exact: "cardgen" gives CardGeneration, "Chat" gives nullopt, which
// prepare_ai_provider reports as an error. A new intent needs a line here before the gateway path
// accepts it.
std::optional<ai::AiFeature> feature_of_intent(const std::string& intent) {
  if (intent == "explain") return ai::AiFeature::Explain;
  if (intent == "chat") return ai::AiFeature::Chat;
  if (intent == "cardgen") return ai::AiFeature::CardGeneration;
  return std::nullopt;
}

}  // namespace

LlmCallConfig direct_call_config(const FfiAiProviderConfig& config) {
  LlmCallConfig call;
  call.provider = config.provider;
  call.base_url = config.base_url;
  call.model = config.model;
  call.api_key = key_of(config);
  // The general temperature; prepare_kb_index_provider overwrites it with 0.2 after direct()
  // returns.
  call.temperature = 0.7;
  return call;
}

namespace {

FfiResult<PreparedProvider> direct(const FfiAiProviderConfig& config, const std::string& intent, ai::UsageSink usage,
                                   const ai::HttpClientOptions& http = ai::HttpClientOptions{}) {
  auto provider = ai::create_provider(config.provider, http);
  if (!provider) return ffi_fail(FfiError::from(provider.error()));
  PreparedProvider prepared;
  prepared.provider =
      std::make_unique<ai::MeteredProvider>(std::move(*provider), config.provider, intent, std::move(usage));
  prepared.call = direct_call_config(config);
  return prepared;
}

}  // namespace

FfiResult<PreparedProvider> prepare_ai_provider(const FfiAiProviderConfig& config, const std::string& intent,
                                                const std::string& effort, ai::UsageSink usage,
                                                const ai::HttpClientOptions& http) {
  // The key is tested before the intent, so a signed-out caller with an unknown intent gets the
  // sign-in error. The direct path tests neither and does not use `effort`.
  if (config.provider == kGateway) {
    if (config.api_key.empty()) return ffi_fail(FfiError::invalid_input(kSignInForCloudAi));
    auto feature = feature_of_intent(intent);
    if (!feature) return ffi_fail(FfiError::invalid_input("Unknown AI intent: " + intent));
    return gateway(config, ai::route(ai::RouteRequest{.feature = *feature}), intent, effort, 0.7, std::move(usage),
                   http);
  }
  return direct(config, intent, std::move(usage), http);
}

FfiResult<PreparedProvider> prepare_kb_index_provider(const FfiAiProviderConfig& config, ai::UsageSink usage,
                                                      const ai::HttpClientOptions& http) {
  if (config.provider != kGateway) {
    auto prepared = direct(config, "kb_index", std::move(usage), http);
    // On failure there are no call settings to adjust, and the error is returned as it is.
    if (prepared) prepared->call.temperature = 0.2;
    return prepared;
  }
  if (config.api_key.empty()) return ffi_fail(FfiError::invalid_input(kSignInForCloudAi));
  // A fixed route: the router is not asked, so another model for indexing means a change here.
  return gateway(config, ai::RouteDecision{"anthropic", "claude-haiku-4-5", 16384}, "kb_index", "balanced", 0.2,
                 std::move(usage), http);
}

FfiResult<PreparedProvider> prepare_review_loop_provider(const FfiAiProviderConfig& config, ai::UsageSink usage,
                                                         const ai::HttpClientOptions& http) {
  if (config.provider != kGateway) {
    return ffi_fail(FfiError::invalid_input("Lapse remediation requires cloud AI: sign in to use it"));
  }
  if (config.api_key.empty()) return ffi_fail(FfiError::invalid_input(kSignInForCloudAi));
  // "remediate" is unknown to feature_of_intent, so this work cannot go through
  // prepare_ai_provider on the gateway.
  return gateway(config, ai::route_review_loop(), "remediate", "balanced", 0.4, std::move(usage), http);
}

}  // namespace travik::facade
