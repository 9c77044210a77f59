// What the explanation overlay asks of the core: a streamed explanation of
// one card, and its cancel. Both block their caller: run them on a worker.
#pragma once

#include <QString>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "core/facade/explain_types.h"

namespace travik::features::review {

// One turn of the follow-up chat, as the core stored it.
struct ChatTurn {
  QString id;
  QString role;  // "user" or "assistant"
  QString content;
};

class CardExplainer {
 public:
  virtual ~CardExplainer() = default;
  // Starts streaming an explanation of `card_id` under `token`; the text
  // and the stream's end arrive through `callback`, on any thread. Returns
  // the text to show when the stream could not be started.
  virtual std::optional<QString> start(const std::string& card_id, const std::string& user_id,
                                       const std::string& token,
                                       std::shared_ptr<facade::ExplainStreamCallback> callback) = 0;
  // Stops the stream under `token`: nothing more arrives for it.
  virtual void cancel(const std::string& token) = 0;
  // Stores what a finished explanation cost (for the usage figures);
  // returns the failure, if any.
  virtual std::optional<QString> record_cost(std::uint32_t input_tokens, std::uint32_t output_tokens,
                                             std::int64_t est_usd_cents) = 0;
  // A follow-up question about `card_id` in the chat `chat_id` (made on its
  // first question); the model's reply, or the text to show.
  virtual std::expected<ChatTurn, QString> ask(const std::string& chat_id, const std::string& user_id,
                                               const std::string& card_id, const std::string& question) = 0;
};

}  // namespace travik::features::review
