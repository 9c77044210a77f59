// The facade records of card explanations and the callback interface of
// streamed explanations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace travik::facade {

struct FfiExplainResult {
  std::string text;  // Markdown as the model wrote it
  std::uint32_t input_tokens = 0;
  std::uint32_t output_tokens = 0;
  std::int64_t est_usd_cents = 0;  // 0 when served from the cache
  std::int32_t sibling_count = 0;
  std::vector<std::string> sibling_card_ids;  // the related cards in the prompt, in prompt order
  std::string tutor_mode;                     // "Remediation", "Struggling", "Consolidating", "Confirming" or "Neutral"

  bool operator==(const FfiExplainResult&) const = default;
};

// Implemented by the application. Per stream: any number of on_token, then
// exactly one of on_complete and on_error; nothing at all after a cancel.
// Calls of a stream served by the model come one at a time on the AI
// runtime's loop thread, so an implementation hands the value on and
// returns at once; a replay from the cache calls on the awaiting thread.
class ExplainStreamCallback {
 public:
  virtual ~ExplainStreamCallback() = default;
  virtual void on_token(const std::string& text) = 0;  // never empty
  virtual void on_complete(std::uint32_t input_tokens, std::uint32_t output_tokens, std::int64_t est_usd_cents) = 0;
  virtual void on_error(const std::string& message) = 0;
};

}  // namespace travik::facade
