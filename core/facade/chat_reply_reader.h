// Reads one chat reply as a stream, to its end, on the calling (blocking)
// thread. Reading a stream rather than waiting for a whole answer puts the
// time limit on the server's silence, not on the model's length; and the
// reading can be stopped from another thread.
#pragma once

#include <mutex>
#include <span>

#include "core/ai/llm_types.h"
#include "core/ai/provider.h"

namespace travik::facade {

inline constexpr const char* kChatReplyCancelled = "Chat reply cancelled";

class ChatReplyReader {
 public:
  // The reply's text, model, finish reason and cost (a text longer than
  // kExplanationTextCap is cut there and ends with kCutShortNote); the stream's
  // failure (a timeout included); or kChatReplyCancelled after abort().
  Result<ai::ChatResponse> read(const ai::LlmProvider& provider, const ai::ProviderConfig& call,
                                std::span<const ai::LlmMessage> messages);
  // From any thread, at any time (also before read): stops the transfer.
  void abort();

 private:
  std::mutex mutex_;
  ai::FramedStream* stream_ = nullptr;  // while read() reads it
  bool aborted_ = false;
};

}  // namespace travik::facade
