// Whether a tutor chat still fits its model's context window.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/ai/llm_types.h"

namespace travik::ai {

enum class ContextAction { Proceed, WarnUser, AutoCompact };

// Rough tokens of a chat: per message (role bytes + content bytes + 5) / 4.
std::uint64_t estimate_chat_tokens(std::span<const LlmMessage> messages);

// 70% of the window, computed in 32-bit floats.
std::uint64_t compaction_threshold(std::uint64_t window);

ContextAction policy_for(std::string_view model, std::span<const LlmMessage> messages);
ContextAction policy_for_estimate(std::string_view model, std::uint64_t estimated_tokens);

}  // namespace travik::ai
