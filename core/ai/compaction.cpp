/*
 * Estimates a chat's size and compares it with a share of its model's window to choose an action.
 * Unknown models get the default window that lookup returns.
 */
#include "core/ai/compaction.h"

#include "core/ai/context_window.h"

namespace travik::ai {

std::uint64_t estimate_chat_tokens(std::span<const LlmMessage> messages) {
  std::uint64_t total = 0;
  // The division rounds down per message: role "user" with 7 content bytes gives (4 + 7 + 5) / 4 =
  // 4.
  for (const LlmMessage& message : messages) total += (message.role.size() + message.content.size() + 5) / 4;
  return total;
}

std::uint64_t compaction_threshold(std::uint64_t window) {
  const float scaled = static_cast<float>(window) * 0.7f;
  return static_cast<std::uint64_t>(scaled);
}

ContextAction policy_for_estimate(std::string_view model, std::uint64_t estimated_tokens) {
  const std::uint64_t window = lookup(model).window;
  if (estimated_tokens < compaction_threshold(window)) return ContextAction::Proceed;
  // A 128000 window reaches WarnUser at 89600 estimated tokens; a 1000000 window reaches
  // AutoCompact at 700000.
  return window < 500000 ? ContextAction::WarnUser : ContextAction::AutoCompact;
}

ContextAction policy_for(std::string_view model, std::span<const LlmMessage> messages) {
  return policy_for_estimate(model, estimate_chat_tokens(messages));
}

}  // namespace travik::ai
