/*
 * Wraps another provider and reports the usage of successful calls to a sink, passing replies
 * through unchanged. Whole replies are counted as soon as they return, while a stream gets an
 * observer that reports later from what was delivered. Without a sink, calls are simply forwarded.
 */
#include "core/ai/metered_provider.h"

#include "core/ai/card_context.h"

namespace travik::ai {

// Members are initialised in declaration order, and owned_ is declared before inner_, so the
// reference binds to the object just moved in. Swapping the declarations would bind it before
// owned_ holds anything. `inner` must not be null.
MeteredProvider::MeteredProvider(std::unique_ptr<LlmProvider> inner, std::string provider, std::string route,
                                 UsageSink sink)
    : owned_(std::move(inner)),
      inner_(*owned_),
      provider_(std::move(provider)),
      route_(std::move(route)),
      sink_(std::move(sink)) {}

MeteredProvider::MeteredProvider(const LlmProvider& inner, std::string provider, std::string route, UsageSink sink)
    : inner_(inner), provider_(std::move(provider)), route_(std::move(route)), sink_(std::move(sink)) {}

Result<ChatResponse> MeteredProvider::counted(Result<ChatResponse> reply, const ProviderConfig& config,
                                              std::span<const LlmMessage> messages) const {
  if (!reply || !sink_) return reply;
  CallUsage usage;
  usage.provider = provider_;
  usage.model = reply->model.empty() ? config.model : reply->model;
  usage.route = route_;
  // Input and output fall back separately: a reply reporting 120 input tokens and 0 output tokens
  // is counted as 120 plus an estimate from its text.
  usage.input_tokens = reply->input_tokens > 0 ? reply->input_tokens : estimated_prompt_tokens(messages);
  usage.output_tokens =
      reply->output_tokens > 0 ? reply->output_tokens : static_cast<std::int64_t>(estimated_tokens(reply->content));
  usage.est_usd_cents = reply->est_usd_cents;
  sink_(usage);
  return reply;
}

Result<ChatResponse> MeteredProvider::chat(const ProviderConfig& config, std::span<const LlmMessage> messages) const {
  return counted(inner_.chat(config, messages), config, messages);
}

Result<ChatResponse> MeteredProvider::chat_json(const ProviderConfig& config,
                                                std::span<const LlmMessage> messages) const {
  return counted(inner_.chat_json(config, messages), config, messages);
}

Result<ChatStream> MeteredProvider::chat_stream(const ProviderConfig& config,
                                                std::span<const LlmMessage> messages) const {
  auto stream = inner_.chat_stream(config, messages);
  if (!stream || !*stream || !sink_) return stream;
  // Estimated now because the span only borrows the caller's messages, which may be gone when the
  // observer runs. The lambda copies the sink, labels and model for the same reason, so it needs
  // neither this provider nor the config.
  const std::int64_t estimated_input = estimated_prompt_tokens(messages);
  (*stream)->observe_delivery([sink = sink_, provider = provider_, route = route_, model = config.model,
                               estimated_input](const StreamDelivery& delivered) {
    CallUsage usage;
    usage.provider = provider;
    usage.model = delivered.model.value_or(model);
    usage.route = route;
    usage.input_tokens = delivered.input_tokens > 0 ? delivered.input_tokens : estimated_input;
    // Four bytes count as one token, rounded down, so 10 bytes of text give 2.
    usage.output_tokens =
        delivered.output_tokens > 0 ? delivered.output_tokens : static_cast<std::int64_t>(delivered.text_bytes / 4);
    usage.est_usd_cents = delivered.est_usd_cents;
    sink(usage);
  });
  return stream;
}

Result<bool> MeteredProvider::health_check(const ProviderConfig& config) const { return inner_.health_check(config); }

Result<std::vector<std::string>> MeteredProvider::list_models(const ProviderConfig& config) const {
  return inner_.list_models(config);
}

}  // namespace travik::ai
