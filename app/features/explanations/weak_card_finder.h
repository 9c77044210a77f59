// What the weak-card views ask of the core, found without a model: one
// deck's audit and the collection's weak spots. Every call blocks its
// caller: run them on a worker. `user_id` is whose cards: the signed-in
// user, read by the caller on the UI thread when it queues the call.
#pragma once

#include <QString>
#include <QVariantMap>
#include <expected>

#include "core/facade/audit_types.h"

namespace travik::features::explanations {

class WeakCardFinder {
 public:
  virtual ~WeakCardFinder() = default;
  virtual std::expected<facade::FfiDeckAuditReport, QString> audit_deck(const std::string& deck_id,
                                                                        const std::string& user_id) = 0;
  virtual std::expected<facade::FfiWeakSpotsReport, QString> weak_spots(const std::string& user_id) = 0;
};

// A weak card for QML, with its words ready: { cardId, deckId,
// frontExcerpt, reason, lapses, retrievability, detail, spoken,
// badgeLabel, badgeSymbol, badgeTone }.
QVariantMap weak_card_for_qml(const facade::FfiAuditCandidate& card);
// { deckId, deckName, weakCount, totalCards, ratio, spoken }.
QVariantMap weak_deck_for_qml(const facade::FfiDeckWeakness& deck);

}  // namespace travik::features::explanations
