/*
 * Fetches weak-card reports from the core and shapes their entries for QML. The two class methods
 * return whole reports; the two free functions turn a single card or deck of such a report into a
 * map. Those maps pair the raw values with ready-made wording from the logic namespace, so the
 * view need not compose any text.
 */
#include "facade_weak_card_finder.h"

#include "explain_texts.h"
#include "logic/weak_spot_texts.h"
#include "app/shell/frame/no_database.h"

namespace travik::features::explanations {

namespace logic = travik::explanations;

QVariantMap weak_card_for_qml(const facade::FfiAuditCandidate& card) {
  const auto badge = logic::reason_badge(card.reason);
  // A negative count becomes 0 before it is used twice, so the number and the detail sentence
  // cannot disagree: -1 gives 0 in both.
  const int lapses = std::max(card.lapses, 0);
  return {{"cardId", QString::fromStdString(card.card_id)},
          {"deckId", QString::fromStdString(card.deck_id)},
          {"frontExcerpt", QString::fromStdString(card.front_excerpt)},
          {"reason", QString::fromStdString(card.reason)},
          {"lapses", lapses},
          {"retrievability", card.retrievability},
          {"detail", QString::fromStdString(logic::weak_card_detail(lapses, card.retrievability))},
          {"spoken", QString::fromStdString(logic::weak_card_spoken(card.front_excerpt, card.reason))},
          {"badgeLabel", QString::fromStdString(badge.label)},
          {"badgeSymbol", QString::fromStdString(badge.symbol)},
          {"badgeTone", QString::fromStdString(badge.tone)}};
}

// The ratio and the spoken text are built from the same two counts that the map carries, so all of
// them describe one state of the deck.
QVariantMap weak_deck_for_qml(const facade::FfiDeckWeakness& deck) {
  return {
      {"deckId", QString::fromStdString(deck.deck_id)},
      {"deckName", QString::fromStdString(deck.deck_name)},
      {"weakCount", deck.weak_count},
      {"totalCards", deck.total_cards},
      {"ratio", QString::fromStdString(logic::weak_deck_ratio(deck.weak_count, deck.total_cards))},
      {"spoken", QString::fromStdString(logic::weak_deck_spoken(deck.deck_name, deck.weak_count, deck.total_cards))}};
}

std::expected<facade::FfiDeckAuditReport, QString> FacadeWeakCardFinder::audit_deck(const std::string& deck_id,
                                                                                    const std::string& user_id) {
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(QString(app::kDatabaseNotAvailable));
  auto report = db->audit_deck(deck_id, user_id).await();
  // Audit errors get their own wording, while weak_spots passes the core's message through
  // unchanged.
  if (!report) return std::unexpected(audit_error_text(report.error()));
  // Moves the report out of the local result, which saves copying its contents.
  return std::move(*report);
}

std::expected<facade::FfiWeakSpotsReport, QString> FacadeWeakCardFinder::weak_spots(const std::string& user_id) {
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(QString(app::kDatabaseNotAvailable));
  auto report = db->get_weak_spots(user_id).await();
  if (!report) return std::unexpected(QString::fromStdString(report.error().message()));
  return std::move(*report);
}

}  // namespace travik::features::explanations
