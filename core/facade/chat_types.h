// The facade records of the tutor chat, and the reasoning effort the user
// picks for chat and generation.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "core/ai/http_client.h"

namespace travik::facade {

enum class FfiAiEffort { Fast, Balanced, Thinking };

// "fast", "balanced" or "thinking".
inline const char* effort_text(FfiAiEffort effort) {
  switch (effort) {
    case FfiAiEffort::Fast: return "fast";
    case FfiAiEffort::Thinking: return "thinking";
    case FfiAiEffort::Balanced: break;
  }
  return "balanced";
}

enum class FfiContextAction { Proceed, WarnUser, AutoCompact };

// How long a streamed chat reply may take: it fails after `silence` without
// a byte from the server, and after `total` in any case (the streams'
// limits of the HTTP client unless a caller, such as a test, gives others).
// The local model server's reply has no total: it fails after
// `local_silence` without a byte.
struct ChatReplyLimits {
  std::chrono::milliseconds silence = ai::kStreamIdleLimit;
  std::chrono::milliseconds total = ai::kStreamTotalCap;
  std::chrono::milliseconds local_silence = ai::kLocalModelSilence;
};

struct FfiChatMessage {
  std::string id;
  std::string role;  // "user" or "assistant"
  std::string content;
  std::string created_at;                  // UTC "YYYY-MM-DD HH:MM:SS"
  std::int64_t est_usd_cents = 0;          // of the model call; 0 for listed messages
  std::string context_summary;             // the study context sent with the turn; empty for listed messages
  std::int32_t history_message_count = 0;  // stored messages sent as history; 0 for listed messages

  bool operator==(const FfiChatMessage&) const = default;
};

}  // namespace travik::facade
