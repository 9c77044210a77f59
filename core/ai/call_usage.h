// What one model call used, as the provider layer saw it, and the sink that
// keeps it. Every model call of the AI operations ends in one sink call, so
// usage is counted in one place whichever feature made the call.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "core/ai/llm_types.h"

namespace travik::ai {

struct CallUsage {
  std::string provider;  // the route's provider name: "gateway", "ollama", ...
  std::string model;     // the model that answered, else the one asked for
  std::string route;     // the calling feature's label: "chat", "cardgen", ...
  std::int64_t input_tokens = 0;
  std::int64_t output_tokens = 0;
  std::int64_t est_usd_cents = 0;  // 0 where the route is free
  bool cache_hit = false;

  bool operator==(const CallUsage&) const = default;
};

// Called once per finished call, on the thread that finished it (a blocking
// worker, or the runtime's loop thread for a stream dropped there). A sink
// must be safe to call from several threads at once.
using UsageSink = std::function<void(const CallUsage&)>;

// The tokens of a prompt whose server reports none: estimated_tokens
// (card_context.h, about four bytes a token) summed over every message.
std::int64_t estimated_prompt_tokens(std::span<const LlmMessage> messages);

}  // namespace travik::ai
