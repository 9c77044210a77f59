/*
 * Each message is divided down on its own, so two 7-byte messages estimate to 2 tokens, not 3.
 */
#include "core/ai/call_usage.h"

#include "core/ai/card_context.h"

namespace travik::ai {

std::int64_t estimated_prompt_tokens(std::span<const LlmMessage> messages) {
  std::int64_t total = 0;
  for (const auto& message : messages) total += static_cast<std::int64_t>(estimated_tokens(message.content));
  return total;
}

}  // namespace travik::ai
