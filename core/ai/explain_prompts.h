// The prompts of card explanations: the tutor's system prompt, the tuning
// of each tutor mode, and the message list every explanation sends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ai/llm_types.h"
#include "core/srs/tutor_mode.h"

namespace travik::ai {

// The first message of every explanation request.
std::string_view explain_system_prompt();

struct ModeTuning {
  std::string_view name;      // "Remediation", ..., "Neutral"
  std::string_view guidance;  // the second system message; empty for Neutral
  float temperature = 0.3f;
  std::uint32_t token_cap = 4096;
};

ModeTuning mode_tuning(srs::TutorMode mode);

// System prompt, the guidance as a second system message when not empty,
// then the user message with the card (and the related block when not
// empty) wrapped as untrusted data.
std::vector<LlmMessage> build_explain_messages(std::string_view front, std::string_view back, std::string_view related,
                                               std::string_view guidance);

}  // namespace travik::ai
