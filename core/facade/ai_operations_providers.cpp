// Provider checks and model lists of the AI settings screen. They touch no
// database and take no lock; each call makes and drops its own provider.
#include <chrono>

#include "core/ai/provider.h"
#include "core/ai/runtime/ai_runtime.h"
#include "core/facade/ai_provider_preparation.h"
#include "core/facade/travik_database.h"

namespace travik::facade {
namespace {

// Message for a health check that answers false without an error, and so brings no text of its
// own.
constexpr const char* kNotReachable = "Provider not reachable";

// The answer has three outcomes: an error, a plain false, or true. The latency is filled in for
// each of them.
struct TimedHealth {
  Result<bool> answer;
  std::uint64_t latency_ms = 0;
};

TimedHealth timed_health_check(const ai::LlmProvider& provider, const LlmCallConfig& call) {
  // The clock is read inside the blocking callable, so time spent before it starts is not counted.
  // steady_clock is used because changes to the system time do not affect it.
  return ai::AiRuntime::process().call_blocking([&] {
    const auto start = std::chrono::steady_clock::now();
    auto answer = provider.health_check(call);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The cast cuts off fractions: 1.9 ms is reported as 1, and anything under a millisecond as 0.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    return TimedHealth{std::move(answer), static_cast<std::uint64_t>(ms)};
  });
}

}  // namespace

// A provider that cannot be made or reached is a finding, not a failure of the call, so each path
// returns a result with a flag and a message.
AiCall<FfiProviderCheckResult> TravikDatabase::check_ai_provider(FfiAiProviderConfig config) {
  return AiCall<FfiProviderCheckResult>(
      [self = shared_from_this(), config = std::move(config)]() -> FfiResult<FfiProviderCheckResult> {
        auto provider = ai::create_provider(config.provider, self->ai_http_options());
        // No check has run yet, hence the latency of 0.
        if (!provider) return FfiProviderCheckResult{false, 0, provider.error().display()};
        auto health = timed_health_check(**provider, direct_call_config(config));
        if (!health.answer) return FfiProviderCheckResult{false, health.latency_ms, health.answer.error().display()};
        if (!*health.answer) return FfiProviderCheckResult{false, health.latency_ms, kNotReachable};
        return FfiProviderCheckResult{true, health.latency_ms, ""};
      });
}

AiCall<FfiProviderStatus> TravikDatabase::check_provider_status(FfiAiProviderConfig config) {
  return AiCall<FfiProviderStatus>(
      [self = shared_from_this(), config = std::move(config)]() -> FfiResult<FfiProviderStatus> {
        // Starts as not connected, with no models and no message, so that the early returns below
        // need only add the reason.
        FfiProviderStatus status{false, config.provider, {}, ""};
        auto provider = ai::create_provider(config.provider, self->ai_http_options());
        if (!provider) {
          status.error_message = provider.error().display();
          return status;
        }
        const auto call = direct_call_config(config);
        auto health = timed_health_check(**provider, call);
        // The error is tested first, since the boolean may be read only when there is one.
        if (!health.answer || !*health.answer) {
          status.error_message = health.answer ? kNotReachable : health.answer.error().display();
          return status;
        }
        status.connected = true;
        auto models = ai::AiRuntime::process().call_blocking([&] { return (*provider)->list_models(call); });
        // A server that answers but cannot list its models still counts as
        // connected.
        if (models) status.models = std::move(*models);
        return status;
      });
}

// Unlike the two checks above, this reports a failure as an error of the call, and it asks for the
// models without a health check first.
AiCall<std::vector<std::string>> TravikDatabase::list_ai_models(FfiAiProviderConfig config) {
  return AiCall<std::vector<std::string>>(
      [self = shared_from_this(), config = std::move(config)]() -> FfiResult<std::vector<std::string>> {
        auto provider = ai::create_provider(config.provider, self->ai_http_options());
        if (!provider) return ffi_fail(FfiError::from(provider.error()));
        const auto call = direct_call_config(config);
        return lift(ai::AiRuntime::process().call_blocking([&] { return (*provider)->list_models(call); }));
      });
}

}  // namespace travik::facade
