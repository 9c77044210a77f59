// One streamed explanation served by the model. The network is read on a
// blocking worker of the AI runtime; every callback runs on the runtime's
// loop thread, in stream order. An abort stops the transfer; no callback
// follows it and nothing is cached.
//
// An answer is shown up to kExplanationTextCap bytes: a model that keeps
// writing past it is stopped there, the text ends with kCutShortNote and the
// stream completes. A cut answer is not cached (it is not the model's whole
// answer, and a runaway one must not come back from the cache).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ai/cached_response.h"
#include "core/ai/llm_types.h"
#include "core/ai/provider.h"
#include "core/ai/runtime/ai_runtime.h"
#include "core/facade/explain_types.h"

namespace travik::facade {

// The most text of one explanation the learner is shown, in bytes.
inline constexpr std::size_t kExplanationTextCap = 256 * 1024;
// Follows the text of an answer cut at the cap.
inline constexpr std::string_view kCutShortNote =
    "\n\n_(The explanation was cut short here: it was longer than Travik shows.)_";

// Follows the text of a tutor chat reply cut at the same cap.
inline constexpr std::string_view kReplyCutShortNote =
    "\n\n_(The reply was cut short here: it was longer than Travik shows.)_";

// `text` as the learner may be shown it: whole up to the cap, else cut
// there (never inside a character) and followed by `note`.
std::string capped_text(std::string_view text, std::string_view note);
inline std::string capped_explanation(std::string_view text) { return capped_text(text, kCutShortNote); }

struct ExplainStreamRequest {
  std::unique_ptr<ai::LlmProvider> provider;
  ai::ProviderConfig call;
  std::vector<ai::LlmMessage> messages;
  // What entered the look-up key besides model and messages.
  float key_temperature = 0.7f;
  std::uint32_t key_cap = 4096;
  std::string key;
};

// Stores a finished answer under each key in one try of the database lock;
// called on the loop thread, so it must not wait for the lock.
using TryStoreAnswer = std::function<void(const std::vector<std::string>& keys, const ai::CachedResponse& answer)>;

class ExplainStreamTask : public std::enable_shared_from_this<ExplainStreamTask> {
 public:
  ExplainStreamTask(ExplainStreamRequest request, std::shared_ptr<ExplainStreamCallback> callback,
                    TryStoreAnswer store);

  // Starts reading; `ended()` is ready once the last callback has been made
  // (or skipped after an abort).
  void start(ai::AiRuntime& runtime);
  std::shared_future<void> ended() const { return ended_; }

  // From any thread, at any time (also before start).
  void abort();

 private:
  void read(ai::AiRuntime& runtime);
  void on_chunk(const ai::StreamChunk& chunk);
  void on_end();

  ExplainStreamRequest request_;
  std::shared_ptr<ExplainStreamCallback> callback_;
  TryStoreAnswer store_;
  std::atomic<bool> aborted_{false};
  std::atomic<bool> failed_{false};
  std::atomic<bool> cut_{false};  // stopped at the cap
  std::mutex stream_mutex_;
  ai::ChatStream stream_;
  std::promise<void> ended_promise_;
  std::shared_future<void> ended_;
  // Touched only on the loop thread.
  std::string text_;
  std::uint32_t input_tokens_ = 0;
  std::uint32_t output_tokens_ = 0;
  std::int64_t est_usd_cents_ = 0;
  std::optional<std::string> model_;
  std::optional<std::string> finish_reason_;
};

}  // namespace travik::facade
