#include "core/ai/call_usage.h"

namespace travik::ai {

std::int64_t estimated_tokens(std::string_view text) {
  return static_cast<std::int64_t>((text.size() + 3) / 4);
}

std::int64_t estimated_tokens(std::span<const LlmMessage> messages) {
  std::int64_t total = 0;
  for (const auto& message : messages) total += estimated_tokens(message.content);
  return total;
}

}  // namespace travik::ai
