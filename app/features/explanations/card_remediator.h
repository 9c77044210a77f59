// What the fix of a failing card asks of the core: whether the card
// qualifies, a new proposal, the pending ones, and applying or rejecting
// one. Every call blocks its caller: run them on a worker. Failures come
// back as the text to show. `user_id` is whose cards and proposals: the
// signed-in user, read by the caller on the UI thread when it queues the
// call.
#pragma once

#include <QString>
#include <QVariantMap>
#include <expected>
#include <optional>
#include <vector>

#include "core/facade/ai_types.h"

namespace travik::features::explanations {

class CardRemediator {
 public:
  virtual ~CardRemediator() = default;
  virtual std::expected<bool, QString> is_candidate(const std::string& card_id, const std::string& user_id) = 0;
  // No proposal: the model's answer could not be read.
  virtual std::expected<std::optional<facade::FfiRemediationProposal>, QString> generate(
      const std::string& card_id, const std::string& user_id) = 0;
  // Newest first.
  virtual std::expected<std::vector<facade::FfiRemediationProposal>, QString> pending(const std::string& card_id,
                                                                                      const std::string& user_id) = 0;
  // The number of cards written.
  virtual std::expected<int, QString> apply(const std::string& proposal_id, const std::string& user_id,
                                            std::optional<std::vector<facade::FfiProposedCard>> edited_cards) = 0;
  virtual std::optional<QString> reject(const std::string& proposal_id, const std::string& user_id) = 0;
};

// A proposal for QML: { id, cardId, deckId, diagnosis ("atomicity",
// "interference", "ambiguity", "encoding"), rationale, sourceModel,
// cards: [{ front, back, cardType, kind ("new", "rewriteOf") }] }.
QVariantMap proposal_for_qml(const facade::FfiRemediationProposal& proposal);
// The cards of such a map back for the core.
std::vector<facade::FfiProposedCard> proposed_cards_from_qml(const QVariantList& cards);

}  // namespace travik::features::explanations
