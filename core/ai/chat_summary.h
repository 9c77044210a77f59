// Summaries that stand in for the older turns of a long tutor chat.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/ai/llm_types.h"

namespace travik::ai {

// A summary message's content begins with this marker and a line break.
inline constexpr std::string_view kSummaryMarker = "[Earlier conversation summary]";

// How many of the newest messages a compaction keeps word for word.
inline constexpr std::size_t kKeptRecentMessages = 8;

// The one user message that asks the model to summarise `older`: the
// instructions, a blank line, then "role: content" lines in order.
std::string summary_request(std::span<const LlmMessage> older);

}  // namespace travik::ai
