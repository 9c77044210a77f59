// What the explanation sheet asks of the core: a streamed (or, in the
// knowledge-graph variant, one-shot) explanation of one card, its cancel,
// the card's tutor profile, the cost of a finished explanation and the
// follow-up chat. Every call blocks its caller: run them on a worker.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "core/facade/explain_types.h"

namespace travik::features::explanations {

// One turn of the follow-up chat, as the core stored it.
struct ChatTurn {
  QString id;
  QString role;  // "user" or "assistant"
  QString content;
};

// What context the core used for an explanation.
struct ExplainContext {
  int sibling_count = 0;
  QStringList sibling_card_ids;
  QString tutor_mode;  // as the core names it ("Struggling"); may be empty
  bool is_knowledge_graph = false;
};

// The whole text of a one-shot explanation, with what it used and cost.
struct OneShotExplanation {
  QString text;
  ExplainContext context;
  std::uint32_t input_tokens = 0;
  std::uint32_t output_tokens = 0;
  std::int64_t est_usd_cents = 0;
};

// How the card stands for the learner now: the tutor mode (lower case:
// "remediation", "struggling", "consolidating", "confirming", "neutral")
// and its line.
struct TutorProfile {
  QString mode;
  QString headline;
  double retrievability = 1.0;
  int lapses = 0;
  bool is_leech = false;
};

class CardExplainer {
 public:
  virtual ~CardExplainer() = default;
  // Whether explanations take the one-shot knowledge-graph variant.
  virtual bool uses_knowledge_graph() = 0;
  // Starts streaming an explanation of `card_id` under `token`; the text
  // and the stream's end arrive through `callback`, on any thread. Returns
  // the context the core chose, or the text to show when the stream could
  // not be started.
  virtual std::expected<ExplainContext, QString> start(const std::string& card_id, const std::string& user_id,
                                                       const std::string& token,
                                                       std::shared_ptr<facade::ExplainStreamCallback> callback) = 0;
  // The knowledge-graph variant: the whole text at once.
  virtual std::expected<OneShotExplanation, QString> explain_over_knowledge_graph(const std::string& card_id,
                                                                                  const std::string& user_id) = 0;
  // Stops the stream under `token`: nothing more arrives for it.
  virtual void cancel(const std::string& token) = 0;
  // The card's tutor profile now, or the failure's text.
  virtual std::expected<TutorProfile, QString> tutor_profile(const std::string& card_id,
                                                             const std::string& user_id) = 0;
  // Stores what a finished explanation cost (for the usage figures);
  // returns the failure, if any.
  virtual std::optional<QString> record_cost(std::uint32_t input_tokens, std::uint32_t output_tokens,
                                             std::int64_t est_usd_cents) = 0;
  // A follow-up question about `card_id` in the chat `chat_id` (made on its
  // first question), asked under `token`; the model's reply, or the text to
  // show. The reply is read as the model writes it: the server's silence
  // ends the turn, not the length of the answer.
  virtual std::expected<ChatTurn, QString> ask(const std::string& chat_id, const std::string& user_id,
                                               const std::string& card_id, const std::string& question,
                                               const std::string& token) = 0;
  // Stops the follow-up asked under `token` (also one not started yet); no
  // reply is stored for it.
  virtual void cancel_ask(const std::string& token) = 0;
};

}  // namespace travik::features::explanations
